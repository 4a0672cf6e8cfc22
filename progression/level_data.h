#pragma once
// The levels of the game as data: the tutorial and the numbered levels, each with its tasks,
// where the player starts, the points that guide him, the loose items laid out for it, its
// countdown and its reward. Read from a JSON file and checked whole: an error names the level
// and the task it is in.
#include <optional>
#include <string>
#include <vector>

#include "core/level_events.h"
#include "platform/math/vector.h"

namespace Thornvale {

class JsonValue;

struct LevelTaskData {
  std::string text;  // the task's row
  LevelEvents::Kind kind = LevelEvents::Kind::PickUp;
  std::string item;  // what is gathered, picked up, equipped, eaten, crafted or built ("" = anything)
  int count = 1;     // sub-steps needed
  bool showCounter = false;
  std::optional<Vector2> guide;  // where the guidance leads while the task is current
  int point = -1;    // the guidance point of a reach task (set from the guides)
  float radius = 3;  // reach tasks: how close counts as there
};

struct LevelItemData {
  std::string item;
  int amount = 1;
  Vector2 at;  // metres east and north of the world's start point
};

struct LevelData {
  int number = 0;  // 0 is the tutorial
  std::string name;
  std::string description;  // one line: what the level asks
  std::string primaryObjective;
  Vector2 spawn;  // metres east and north of the world's start point
  float spawnYaw = 0;
  std::vector<Vector2> points;  // guidance points in visiting order, one per sub-step
  bool pathOn = false;          // the guidance line leads through the points
  bool timed = false;
  float timeAllowed = 0;  // seconds
  int rewardCoins = 0;
  std::vector<LevelTaskData> tasks;
  std::vector<LevelItemData> items;
};

struct LevelsFile {
  LevelData tutorial;
  std::vector<LevelData> levels;  // level 1 first
  float extraTimeAfterVideo = 60;

  // Checks the whole document; on failure `error` names the first problem found.
  static std::optional<LevelsFile> Parse(const JsonValue& json, std::string& error);
  static std::optional<LevelsFile> Load(const std::string& path, std::string& error);
  // assets/data/levels.json
  static std::optional<LevelsFile> LoadDefault(std::string& error);
};

}  // namespace Thornvale
