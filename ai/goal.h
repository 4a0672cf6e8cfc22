#pragma once
// What a creature wants: a desired state of the world and a priority recomputed from what the
// creature perceives (x of the range when its condition is absent, y when it is present).
#include <memory>
#include <string>

#include "ai/state_data.h"
#include "platform/math/vector.h"

namespace Thornvale {

class AIBrain;

// One goal of the data file.
struct GoalDefinition {
  std::string name;
  std::string kind;  // "KillPlayer", "AvoidPlayer", "SatisfyHunger" or "Custom"
  float priority = 0;  // before the first priority check
  Vector2 priorityRange{0, 0};
  StateData goalState;  // a custom goal's desired facts; the standard kinds bring their own
  StateData condition;  // a custom goal's condition, read from the world state (none: fixed priority)

  static bool IsStandardKind(const std::string& kind);
};

class Goal {
 public:
  explicit Goal(std::shared_ptr<const GoalDefinition> definition) : m_Definition(std::move(definition)) {}
  virtual ~Goal() = default;
  virtual std::unique_ptr<Goal> Clone() const { return std::make_unique<Goal>(m_Definition); }

  const std::string& Name() const { return m_Definition->name; }
  float Priority() const { return m_Priority; }
  const StateData& GoalState() const { return m_GoalState; }

  virtual void OnStart();
  virtual void RecalculatePriority(AIBrain& brain);

 protected:
  float m_Priority = 0;
  Vector2 m_PriorityRange{0, 0};

 private:
  std::shared_ptr<const GoalDefinition> m_Definition;
  StateData m_GoalState;
};

}  // namespace Thornvale
