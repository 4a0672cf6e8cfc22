// The backward planner on small fixed problems.
#include <gtest/gtest.h>

#include "ai/planner.h"
#include "tests/ai/ai_test_support.h"

using namespace Thornvale;
using namespace Thornvale::Testing;

namespace {

std::vector<std::string> Names(const std::vector<Action*>& actions) {
  std::vector<std::string> out;
  for (Action* a : actions) out.push_back(a->Name());
  return out;
}

std::vector<std::string> Names(const PlanQueue& actions) {
  return Names(std::vector<Action*>(actions.begin(), actions.end()));
}

// A creature's actions and goals, started the way a brain starts them.
struct Problem {
  std::vector<std::unique_ptr<Action>> owned;
  std::vector<std::unique_ptr<Goal>> ownedGoals;
  AIBrain brain;

  Action* Add(std::shared_ptr<ActionDefinition> d) {
    owned.push_back(std::make_unique<Action>(std::move(d)));
    owned.back()->OnStart(brain);
    return owned.back().get();
  }
  Goal* AddGoal(std::shared_ptr<GoalDefinition> d) {
    ownedGoals.push_back(std::make_unique<Goal>(std::move(d)));
    ownedGoals.back()->OnStart();
    return ownedGoals.back().get();
  }
  std::vector<Action*> Actions() const {
    std::vector<Action*> out;
    for (auto& a : owned) out.push_back(a.get());
    return out;
  }
  std::vector<Goal*> Goals() const {
    std::vector<Goal*> out;
    for (auto& g : ownedGoals) out.push_back(g.get());
    return out;
  }
};

}  // namespace

TEST(Planner, TheStandardActionsChainBackwardsFromEachGoal) {
  struct Case {
    const char* goal;
    std::vector<std::string> plan;
  };
  for (const Case& c : std::vector<Case>{{"KillPlayer", {"Chase", "Attack"}},
                                          {"AvoidPlayer", {"Flee"}},
                                          {"SatisfyHunger", {"FindFood", "Eat"}}}) {
    Problem p;
    for (const char* name : {"Chase", "Attack", "Flee", "FindFood", "Eat", "Patrol"}) p.Add(ActionDef(name, {}, {}));
    Goal* goal = p.AddGoal(GoalDef(c.goal, {0, 1}));
    // Every first action may start: the player is in sight and the creature hungry.
    StateData::OverrideValue("Player in sight", true, p.brain.WorldState());
    StateData::OverrideValue("Is Hungry", true, p.brain.WorldState());
    PlanQueue plan;
    Goal* selected = nullptr;
    ASSERT_TRUE(Planner::Plan({goal}, p.Actions(), p.brain, plan, selected)) << c.goal;
    EXPECT_EQ(selected, goal);
    EXPECT_EQ(Names(plan), c.plan) << c.goal;
  }
}

TEST(Planner, AnActionMeetingTwoFactsOfTheGoalIsTakenOnce) {
  // "Fed" and "Safe" are both brought about by Rest. Graze, which follows it, meets neither and
  // must not be taken in Rest's place once Rest has left the list.
  Problem p;
  Action* rest = p.Add(ActionDef("Rest", {}, {{"Fed", true}, {"Safe", true}}));
  p.Add(ActionDef("Graze", {{"Hungry", true}}, {{"Full", true}}));
  StateData goal = MakeFacts({{"Fed", true}, {"Safe", true}});
  std::vector<Action*> actions = p.Actions(), related;
  Planner::FindActionThatMatchesState(goal, actions, related);
  EXPECT_EQ(Names(related), (std::vector<std::string>{"Rest"}));
  EXPECT_EQ(Names(actions), (std::vector<std::string>{"Graze"}));

  // Alone in the list, the taken action leaves nothing to read after it.
  std::vector<Action*> only{rest};
  related.clear();
  Planner::FindActionThatMatchesState(goal, only, related);
  EXPECT_EQ(Names(related), (std::vector<std::string>{"Rest"}));
  EXPECT_TRUE(only.empty());
}

TEST(Planner, EveryActionMeetingAFactOfTheGoalIsExamined) {
  // Strike needs the target close and a spear; Fetch Spear sits right behind Approach, so taking
  // Approach moves it into Approach's place, where it must still be found.
  Problem p;
  p.Add(ActionDef("Strike", {{"Close", true}, {"Armed", true}}, {{"Is Player Dead", true}}));
  p.Add(ActionDef("Approach", {}, {{"Close", true}}));
  p.Add(ActionDef("Fetch Spear", {}, {{"Armed", true}}));
  std::vector<Action*> actions = p.Actions(), related;
  Planner::FindActionThatMatchesState(MakeFacts({{"Is Player Dead", true}}), actions, related);
  EXPECT_EQ(Names(related), (std::vector<std::string>{"Strike", "Approach", "Fetch Spear"}));
}

TEST(Planner, GoalsThatCannotStartOrHaveNoActionsAreSkipped) {
  Problem p;
  p.Add(ActionDef("Chase", {}, {}));
  p.Add(ActionDef("Attack", {}, {}));
  p.Add(ActionDef("FindFood", {}, {}));
  p.Add(ActionDef("Eat", {}, {}));
  // Highest first: a goal nothing produces, then KillPlayer (Chase needs the player in sight),
  // then hunger.
  Goal* fly = p.AddGoal(GoalDef("Fly", {0, 0}, {{"Airborne", true}}, 50));
  Goal* kill = p.AddGoal(GoalDef("KillPlayer", {0, 0}));
  Goal* hunger = p.AddGoal(GoalDef("SatisfyHunger", {0, 0}, {}, 5));
  PlanQueue plan;
  Goal* selected = fly;
  StateData::OverrideValue("Is Hungry", true, p.brain.WorldState());
  ASSERT_TRUE(Planner::Plan({hunger, kill, fly}, p.Actions(), p.brain, plan, selected));
  EXPECT_EQ(selected, hunger);
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"FindFood", "Eat"}));

  // Not hungry either: no plan, nothing selected, nothing queued.
  StateData::OverrideValue("Is Hungry", false, p.brain.WorldState());
  EXPECT_FALSE(Planner::Plan({hunger, kill, fly}, p.Actions(), p.brain, plan, selected));
  EXPECT_EQ(selected, nullptr);
  EXPECT_TRUE(plan.empty());
}

TEST(Planner, AnActionTakenForOneGoalIsNotOfferedToALaterOneAndTiesKeepTheirOrder) {
  Problem p;
  p.Add(ActionDef("Chase", {}, {}));
  p.Add(ActionDef("Attack", {}, {}));
  // Both goals want the player dead; the first, whose chain cannot start, used up the actions.
  Goal* first = p.AddGoal(GoalDef("Hunt", {0, 0}, {{"Is Player Dead", true}}, 3));
  Goal* second = p.AddGoal(GoalDef("Avenge", {0, 0}, {{"Is Player Dead", true}}, 3));
  PlanQueue plan;
  Goal* selected = nullptr;
  EXPECT_FALSE(Planner::Plan({first, second}, p.Actions(), p.brain, plan, selected));
  // With the player in sight, the tie goes to the goal listed first.
  StateData::OverrideValue("Player in sight", true, p.brain.WorldState());
  ASSERT_TRUE(Planner::Plan({second, first}, p.Actions(), p.brain, plan, selected));
  EXPECT_EQ(selected, second);
  ASSERT_TRUE(Planner::Plan({first, second}, p.Actions(), p.brain, plan, selected));
  EXPECT_EQ(selected, first);
}
