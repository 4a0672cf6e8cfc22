#include "ai/planner.h"

#include <algorithm>

#include "ai/action.h"
#include "ai/goal.h"

namespace Thornvale {

namespace {

// A stable sort by priority, highest first, that needs no buffer: a creature has a few goals.
void SortByPriority(std::vector<Goal*>& goals) {
  for (std::size_t i = 1; i < goals.size(); ++i)
    for (std::size_t j = i; j > 0 && goals[j - 1]->Priority() < goals[j]->Priority(); --j) std::swap(goals[j - 1], goals[j]);
}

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
                   AIBrain& brain, PlanQueue& plan, Goal*& selected) {
  plan.clear();
  selected = nullptr;
  // Planning runs for every creature several times a second: the working lists are the thread's
  // own and keep their room, so a plan costs no allocation once they have grown.
  thread_local std::vector<Action*> actions, related;
  thread_local std::vector<Goal*> goals;
  actions.assign(availableActions.begin(), availableActions.end());
  goals.assign(availableGoals.begin(), availableGoals.end());
  SortByPriority(goals);
  related.clear();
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
