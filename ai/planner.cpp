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
  // An action is taken at most once: after its removal, position i holds the next action, which
  // is not examined at this level (the deeper searches start from the front again).
  for (std::size_t i = 0; i < actions.size(); ++i) {
    Action* action = actions[i];
    if (!MeetsOneFact(goalState, action->Effects())) continue;
    related.push_back(action);
    actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(i));
    FindActionThatMatchesState(action->Preconditions(), actions, related);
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
