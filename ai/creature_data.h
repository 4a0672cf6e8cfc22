#pragma once
// Creature types as data: the fact vocabulary, the actions and goals with their planning
// metadata, and which of them each creature type has (assets/data/creatures.json). Every problem
// is reported with the file, the entry and the field at fault; a file with any is refused whole.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/action.h"
#include "ai/goal.h"
#include "ai/state_data.h"

namespace Thornvale {

class AIBrain;
class JsonValue;

// Bounds on what a file may hold: far beyond any creature of ours, small enough that a hostile
// file cannot make planning (which recurses once per action) or loading run away.
struct PlanningLimits {
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr std::size_t kMaxFacts = 256;
  static constexpr std::size_t kMaxActions = 256;
  static constexpr std::size_t kMaxGoals = 64;
  static constexpr std::size_t kMaxCreatures = 64;
  static constexpr std::size_t kMaxFactsPerSet = 32;
  static constexpr std::size_t kMaxNameLength = 64;
};

// The planning part every such file shares: facts, actions and goals.
struct PlanningData {
  std::vector<std::string> facts;  // the five every brain knows, then the file's own
  std::vector<std::shared_ptr<const ActionDefinition>> actions;
  std::vector<std::shared_ptr<const GoalDefinition>> goals;

  std::shared_ptr<const ActionDefinition> FindAction(const std::string& name) const;
  std::shared_ptr<const GoalDefinition> FindGoal(const std::string& name) const;
  bool HasFact(const std::string& fact) const;

  // Reads "facts", "actions" and "goals" of `root`.
  bool Read(const JsonValue& root, const std::string& file, std::vector<std::string>& errors);
};

struct CreatureType {
  std::string name;
  std::vector<std::shared_ptr<const ActionDefinition>> actions;
  std::vector<std::shared_ptr<const GoalDefinition>> goals;
  std::shared_ptr<const ActionDefinition> fallback;
  float minPlanInterval = 1.f;
  float minGoalPriorityCheckInterval = 0.5f;

  // Hands the type's actions, goals, fallback and intervals to a brain before it starts;
  // `tune` sets each action's scene values (sounds, distances, points) on its way.
  void Configure(AIBrain& brain, const std::function<void(Action&)>& tune = {}) const;
};

class CreatureDatabase {
 public:
  PlanningData data;
  std::vector<CreatureType> types;

  const CreatureType* Find(const std::string& name) const;

  static std::shared_ptr<CreatureDatabase> FromJson(const JsonValue& root, const std::string& file,
                                                    std::vector<std::string>& errors);
  // Reads and checks a file; errors are also logged.
  static std::shared_ptr<CreatureDatabase> Load(const std::string& path, std::vector<std::string>& errors);
  static std::shared_ptr<CreatureDatabase> LoadDefault(std::vector<std::string>& errors);
};

// A planning question: the planning data, the facts the creature starts believing and its
// fallback ("fallback" names one of the actions, which is then not offered to the planner).
struct PlanningProblem {
  PlanningData data;
  StateData start;
  std::shared_ptr<const ActionDefinition> fallback;
  float minPlanInterval = 1.f;

  // The creature the problem describes, ready to start: every action but the fallback, every goal.
  void Configure(AIBrain& brain) const;

  static std::shared_ptr<PlanningProblem> FromJson(const JsonValue& root, const std::string& file,
                                                   std::vector<std::string>& errors);
  static std::shared_ptr<PlanningProblem> Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace Thornvale
