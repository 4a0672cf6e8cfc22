#include "ai/planner.h"

#include <algorithm>

#include "ai/action.h"
#include "ai/goal.h"

namespace Thornvale {

namespace {

bool MeetsOneFact(const StateData& goalState, const StateData& effects) {
  for (const auto& [key, value] : goalState)
    for (const auto& [effectKey, effectValue] : effects)
      if (key == effectKey && value == effectValue) return true;
  return false;
}

}  // namespace

void Planner::FindActionThatMatchesState(const StateData& goalState, std::vector<Action*>& actions,
                                         std::vector<Action*>& related) {
  // An action is taken at most once and its scan ends there. Its removal shifts the actions after
  // it, which are examined rather than skipped: skipping one would leave out an action that meets
  // another of the goal's facts (the second precondition of an attack, say).
  std::size_t i = 0;
  while (i < actions.size()) {
    Action* action = actions[i];
    if (!MeetsOneFact(goalState, action->Effects())) {
      ++i;
      continue;
    }
    related.push_back(action);
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
    FindActionThatMatchesState(action->Preconditions(), actions, related);
    // The deeper search may have taken actions before i as well, so the scan starts over; the
    // actions before i did not match and are passed over again quickly.
    i = 0;
  }
}

bool Planner::Plan(const std::vector<Goal*>& availableGoals, const std::vector<Action*>& availableActions,
                   AIBrain& brain, std::deque<Action*>& plan, Goal*& selected) {
  plan.clear();
  selected = nullptr;
  std::vector<Action*> actions = availableActions;
  std::vector<Goal*> goals = availableGoals;
  std::stable_sort(goals.begin(), goals.end(), [](const Goal* a, const Goal* b) { return a->Priority() > b->Priority(); });
  std::vector<Action*> related;
  for (Goal* goal : goals) {
    plan.clear();
    related.clear();
    FindActionThatMatchesState(goal->GoalState(), actions, related);
    if (related.empty()) continue;
    // The action found last meets the deepest precondition, so it runs first.
    plan.assign(related.rbegin(), related.rend());
    if (plan.front()->CanActivate(brain)) {
      selected = goal;
      return true;
    }
  }
  plan.clear();
  return false;
}

}  // namespace Thornvale
