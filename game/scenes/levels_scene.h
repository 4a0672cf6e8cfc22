#pragma once
// The levels of the gameplay scene: the level objects from assets/data/levels.json with their
// tasks, points and loose items, the level flow and its panels, the level HUD line, the guidance
// line on the ground and the navigation mesh it follows.
#include "platform/math/vector.h"

namespace Thornvale {

class GameObject;
class ItemDatabase;
class Scene;
class Terrain;

struct LevelSceneParts {
  GameObject* player = nullptr;
  Terrain* terrain = nullptr;
  Vector3 worldStart;  // level positions are metres east and north of it
  const ItemDatabase* items = nullptr;
  // A continued game: the player stays where the save left him instead of at the level's start.
  bool continued = false;
};

void BuildLevels(Scene& scene, const LevelSceneParts& parts);

}  // namespace Thornvale
