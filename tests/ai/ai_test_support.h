#pragma once
// Small planning fixtures: actions made from a line of data, and an action whose runtime answers
// a test sets (shared by every copy a brain makes of it).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/action.h"
#include "ai/ai_brain.h"
#include "ai/goal.h"

namespace Thornvale::Testing {

using Facts = std::vector<std::pair<std::string, bool>>;

inline StateData MakeFacts(const Facts& facts) {
  StateData s;
  for (const auto& [k, v] : facts) s.Add(k, v);
  return s;
}

inline std::shared_ptr<ActionDefinition> ActionDef(const std::string& name, const Facts& pre, const Facts& effects,
                                                   int priority = 0, bool interruptible = false) {
  auto d = std::make_shared<ActionDefinition>();
  if (!ActionDefinition::StandardFor(name, *d)) {
    d->kind = "Custom";
    d->priority = priority;
    d->interruptible = interruptible;
    d->preconditions = MakeFacts(pre);
    d->effects = MakeFacts(effects);
  }
  d->name = name;
  return d;
}

inline std::shared_ptr<GoalDefinition> GoalDef(const std::string& name, Vector2 range, const Facts& state = {},
                                               float priority = 0) {
  auto d = std::make_shared<GoalDefinition>();
  d->name = name;
  d->kind = GoalDefinition::IsStandardKind(name) ? name : "Custom";
  d->priority = name == "KillPlayer" ? 10.f : priority;
  d->priorityRange = range;
  d->goalState = MakeFacts(state);
  return d;
}

// What the test lets the action answer, and what the brain did to it.
struct Script {
  bool canActivate = true, stillValid = true, done = false;
  int activations = 0, deactivations = 0, completions = 0;
};

class ScriptedAction : public Action {
 public:
  ScriptedAction(std::shared_ptr<const ActionDefinition> d, std::shared_ptr<Script> s)
      : Action(std::move(d)), m_Script(std::move(s)) {}
  std::unique_ptr<Action> Clone() const override { return std::make_unique<ScriptedAction>(SharedDefinition(), m_Script); }
  // The script can forbid a start the data allows (Chase still needs the player in sight).
  bool CanActivate(AIBrain& brain) override { return m_Script->canActivate && Action::CanActivate(brain); }
  bool StillValid(AIBrain&) override { return m_Script->stillValid; }
  bool IsDone(AIBrain&) override { return m_Script->done; }
  void Activate(AIBrain&) override { ++m_Script->activations; }
  void OnDeactivation(AIBrain&) override { ++m_Script->deactivations; }
  void OnCompletion(AIBrain& brain) override {
    ++m_Script->completions;
    Action::OnCompletion(brain);
  }

 private:
  std::shared_ptr<Script> m_Script;
};

}  // namespace Thornvale::Testing
