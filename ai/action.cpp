/*
 * Holds a fixed table of standard actions and the base behaviour that the creature actions build
 * on. An action points to a shared, read-only definition; OnStart copies the planning numbers and
 * facts from it into the action, so it has to run before a planner reads them. Completion writes
 * the effects into the brain's world state, and the base start check reads that same state.
 */
#include "ai/action.h"

#include "ai/ai_brain.h"
#include "ai/help_strings.h"

namespace Thornvale {

namespace AI = HelpStrings::AI;

bool ActionDefinition::StandardFor(const std::string& kind, ActionDefinition& out) {
  struct Row {
    const char* kind;
    int priority;
    bool interruptible;
    ActionRepeatType repeat;
    const char* pre;
    bool preValue;
    const char* effect;
    bool effectValue;
    const char* startFact;  // what its senses check before it starts, read from the world state
    bool startValue;
  };
  using R = ActionRepeatType;
  static const Row rows[] = {
      {"Chase", 1, false, R::Single, AI::IS_PLAYER_IN_SIGHT, true, AI::CAN_ATTACK_PLAYER, true, AI::IS_PLAYER_IN_SIGHT, true},
      {"Attack", 10, false, R::Single, AI::CAN_ATTACK_PLAYER, true, AI::IS_PLAYER_DEAD, true, AI::IS_PLAYER_IN_SIGHT, true},
      {"Flee", 12, true, R::Single, AI::IS_PLAYER_IN_SIGHT, true, AI::IS_PLAYER_IN_SIGHT, false, AI::IS_PLAYER_IN_SIGHT, true},
      {"FindFood", 8, true, R::Single, AI::IS_HUNGRY, true, AI::NEXT_TO_FOOD, true, AI::IS_HUNGRY, true},
      {"Eat", 8, true, R::Single, AI::NEXT_TO_FOOD, true, AI::IS_HUNGRY, false, nullptr, false},
      {"Patrol", 0, true, R::Repetitive, nullptr, false, nullptr, false, nullptr, false},
  };
  // A kind that matches no row leaves out untouched and returns false; the match is exact,
  // including case.
  for (const Row& r : rows) {
    if (kind != r.kind) continue;
    out.kind = r.kind;
    out.priority = r.priority;
    out.interruptible = r.interruptible;
    out.repeat = r.repeat;
    // Clearing first keeps facts already in out from mixing with the row's. Patrol, whose three
    // facts are null, ends with all three sets empty.
    out.preconditions.Clear();
    out.effects.Clear();
    out.activateWhen.Clear();
    if (r.pre) out.preconditions.Add(r.pre, r.preValue);
    if (r.effect) out.effects.Add(r.effect, r.effectValue);
    if (r.startFact) out.activateWhen.Add(r.startFact, r.startValue);
    return true;
  }
  return false;
}

Action::Action(std::shared_ptr<const ActionDefinition> definition) : m_Definition(std::move(definition)) {}

// The copy shares the definition but starts with default planning values, so it needs its own
// OnStart.
std::unique_ptr<Action> Action::Clone() const { return std::make_unique<Action>(m_Definition); }

void Action::OnStart(AIBrain& brain) {
  m_Priority = m_Definition->priority;
  m_IsInterruptable = m_Definition->interruptible;
  m_RepeatType = m_Definition->repeat;
  m_Preconditions = m_Definition->preconditions;
  m_Effects = m_Definition->effects;
}

void Action::OnCompletion(AIBrain& brain) {
  // A repetitive action leaves the beliefs alone. The standard Eat is single, so finishing it sets
  // IS_HUNGRY to false in the world state.
  if (m_RepeatType != ActionRepeatType::Repetitive) StateData::OverrideValues(m_Effects, brain.WorldState());
}

bool Action::CanActivate(AIBrain& brain) { return brain.WorldState().Holds(m_Definition->activateWhen); }

}  // namespace Thornvale
