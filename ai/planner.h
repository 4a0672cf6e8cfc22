#pragma once
// The backward planner: from a goal's desired facts to the actions that bring them about,
// through those actions' preconditions, deepest first. Stateless.
#include <vector>

#include "ai/plan_queue.h"
#include "ai/state_data.h"

namespace Thornvale {

class AIBrain;
class Action;
class Goal;

class Planner {
 public:
  // Tries the goals from the highest priority down (equal priorities keep their order) and
  // answers true for the first whose chain of actions has a first action that can start: `plan`
  // gets the chain in run order and `selected` the goal. On failure `plan` is empty and
  // `selected` null. An action taken for one goal is not offered to a later goal of the same call.
  static bool Plan(const std::vector<Goal*>& availableGoals, const std::vector<Action*>& availableActions,
                   AIBrain& brain, PlanQueue& plan, Goal*& selected);

  // Appends to `related` every action whose effects meet one fact of `goalState`, each followed by
  // the actions found for its own preconditions, and removes what it takes from `actions`. Every
  // action is examined, and taken at most once.
  // Preconditions are compared with other actions' effects only, never with the world state.
  static void FindActionThatMatchesState(const StateData& goalState, std::vector<Action*>& actions,
                                         std::vector<Action*>& related);
};

}  // namespace Thornvale
