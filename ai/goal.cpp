/*
 * Turns a goal definition into a desired state and a priority: OnStart must run first, because it
 * copies the priority range that RecalculatePriority later picks from.
 */
#include "ai/goal.h"

#include "ai/ai_brain.h"
#include "ai/help_strings.h"

namespace Thornvale {

namespace AI = HelpStrings::AI;

bool GoalDefinition::IsStandardKind(const std::string& kind) {
  return kind == "KillPlayer" || kind == "AvoidPlayer" || kind == "SatisfyHunger";
}

void Goal::OnStart() {
  const GoalDefinition& d = *m_Definition;
  m_Priority = d.priority;
  m_PriorityRange = d.priorityRange;
  m_GoalState.Clear();
  // Standard kinds ignore the definition's goalState; an unrecognised kind is treated as custom.
  if (d.kind == "KillPlayer") m_GoalState.Add(AI::IS_PLAYER_DEAD, true);
  else if (d.kind == "AvoidPlayer") m_GoalState.Add(AI::IS_PLAYER_IN_SIGHT, false);
  else if (d.kind == "SatisfyHunger") m_GoalState.Add(AI::IS_HUNGRY, false);
  else m_GoalState = d.goalState;
}

void Goal::RecalculatePriority(AIBrain& brain) {
  const GoalDefinition& d = *m_Definition;
  bool present;
  if (d.kind == "KillPlayer" || d.kind == "AvoidPlayer") present = brain.HasTarget();
  else if (d.kind == "SatisfyHunger") present = brain.IsHungry();
  else if (!d.condition.empty()) present = brain.WorldState().Holds(d.condition);
  else return;  // a custom goal without a condition keeps its priority
  // With a range of (2, 8), a KillPlayer goal has priority 8 while the brain has a target and 2
  // otherwise.
  m_Priority = present ? m_PriorityRange.y : m_PriorityRange.x;
}

}  // namespace Thornvale
