// The brain: planning on an empty queue, running the chain, falling back, replanning when what
// the creature perceives changes, and refusing data it cannot run.
#include <gtest/gtest.h>

#include <map>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "tests/ai/ai_test_support.h"
#include "tests/support/fixture.h"

using namespace Thornvale;
using namespace Thornvale::Testing;

namespace {

// A creature made of scripted actions: scripts["Chase"] steers every copy of Chase.
struct Creature {
  AIBrain brain;
  std::map<std::string, std::shared_ptr<Script>> scripts;

  void Action(std::shared_ptr<ActionDefinition> d) {
    auto s = std::make_shared<Script>();
    scripts[d->name] = s;
    brain.m_AvailableActions.push_back(std::make_shared<ScriptedAction>(d, s));
  }
  void Fallback(std::shared_ptr<ActionDefinition> d) {
    auto s = std::make_shared<Script>();
    scripts[d->name] = s;
    brain.m_Fallback = std::make_shared<ScriptedAction>(d, s);
  }
  void Goal(std::shared_ptr<GoalDefinition> d) { brain.m_AvailableGoals.push_back(std::make_shared<Thornvale::Goal>(d)); }
  Script& operator[](const std::string& name) { return *scripts.at(name); }
  void See(bool inSight) { StateData::OverrideValue("Player in sight", inSight, brain.WorldState()); }

  std::vector<std::string> Queue() const {
    std::vector<std::string> out;
    for (Thornvale::Action* a : brain.ActionQueue()) out.push_back(a->Name() + (a->IsActive() ? "*" : ""));
    return out;
  }
  std::string GoalName() const { return brain.CurrentGoal() ? brain.CurrentGoal()->Name() : "none"; }
};

// A hunter: it chases and attacks what it sees, else patrols. Checks goals every 0.5 s.
void MakeHunter(Creature& c) {
  c.Action(ActionDef("Chase", {}, {}));
  c.Action(ActionDef("Attack", {}, {}));
  c.Goal(GoalDef("KillPlayer", {0, 20}));
  c.Fallback(ActionDef("Patrol", {}, {}));
  c.brain.m_MinPlanInterval = 1.f;
  c.brain.m_MinGoalPriorityCheckInterval = 0.5f;
  c.brain.Initialise("Hunter");
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(AIBrain, PlansOnTheFirstFrameStartsOnTheNextAndRunsTheChainInOrder) {
  Creature c;
  MakeHunter(c);
  c.See(true);
  c.brain.Tick(0.f);
  EXPECT_EQ(c.Queue(), (Strings{"Chase", "Attack"}));  // planned, not yet started
  EXPECT_EQ(c.GoalName(), "KillPlayer");
  c.brain.Tick(0.02f);
  EXPECT_EQ(c.Queue(), (Strings{"Chase*", "Attack"}));
  EXPECT_EQ(c["Chase"].activations, 1);

  c["Chase"].done = true;
  c.brain.Tick(0.04f);
  EXPECT_EQ(c.Queue(), (Strings{"Attack"}));
  // A single-shot action's effects become the creature's beliefs when it completes.
  EXPECT_EQ(c.brain.WorldState().Get("Can Attack Player"), true);
  c.brain.Tick(0.06f);
  c["Attack"].done = true;
  c.brain.Tick(0.08f);
  EXPECT_EQ(c.brain.WorldState().Get("Is Player Dead"), true);
  EXPECT_EQ(c["Attack"].completions, 1);
}

TEST(AIBrain, EachCreatureRunsItsOwnCopiesOfTheSharedData) {
  Creature a;
  MakeHunter(a);
  AIBrain b;
  b.m_AvailableActions = a.brain.m_AvailableActions;
  b.m_AvailableGoals = a.brain.m_AvailableGoals;
  b.m_Fallback = a.brain.m_Fallback;
  b.Initialise("Other");
  a.See(true);
  a.brain.Tick(0.f);
  a.brain.Tick(0.02f);
  ASSERT_TRUE(a.brain.ActionQueue().front()->IsActive());
  for (Action* action : b.AvailableActions()) EXPECT_FALSE(action->IsActive());
  for (const auto& data : a.brain.m_AvailableActions) EXPECT_FALSE(data->IsActive());
  EXPECT_NE(a.brain.AvailableActions().front(), b.AvailableActions().front());
}

TEST(AIBrain, FallsBackWhenNoPlanCanStartAndDoesNotRestartTheFallback) {
  Creature c;
  MakeHunter(c);
  c.brain.Tick(0.f);  // nobody in sight: Chase cannot start
  EXPECT_EQ(c.Queue(), (Strings{"Patrol*"}));
  EXPECT_EQ(c.GoalName(), "none");
  for (int i = 1; i <= 100; ++i) c.brain.Tick(0.1f * static_cast<float>(i));  // goal checks keep failing to plan
  EXPECT_EQ(c.Queue(), (Strings{"Patrol*"}));
  EXPECT_EQ(c["Patrol"].activations, 1);
  EXPECT_EQ(c["Patrol"].deactivations, 0);
}

TEST(AIBrain, ReplansWhenAFactChangesOnlyOnceTheCheckIntervalHasPassed) {
  Creature c;
  MakeHunter(c);
  c.brain.Tick(0.f);
  c.brain.Tick(0.6f);  // a goal check: nothing seen, the patrol goes on
  c.See(true);
  c.brain.Tick(0.9f);  // 0.3 s since that check: too soon to notice
  EXPECT_EQ(c.Queue(), (Strings{"Patrol*"}));
  c.brain.Tick(1.2f);  // the check finds KillPlayer winning and a plan that can start
  EXPECT_EQ(c.GoalName(), "KillPlayer");
  EXPECT_EQ(c.Queue(), (Strings{"Chase*", "Attack"}));
  EXPECT_EQ(c["Patrol"].deactivations, 1);
  EXPECT_FALSE(c.brain.Fallback()->IsActive());

  // Losing sight of the player makes Chase invalid: it is told it stopped and the brain falls
  // back to patrolling on the next frame.
  c["Chase"].stillValid = false;
  c.See(false);
  c.brain.Tick(1.3f);
  EXPECT_TRUE(c.Queue().empty());
  EXPECT_EQ(c["Chase"].deactivations, 1);
  c.brain.Tick(1.4f);
  EXPECT_EQ(c.Queue(), (Strings{"Patrol*"}));
  EXPECT_EQ(c["Patrol"].activations, 2);
}

TEST(AIBrain, AHigherRankedNextActionInterruptsAfterThePlanInterval) {
  Creature c;
  c.Action(ActionDef("Approach", {}, {{"Close", true}}, 1, /*interruptible=*/true));
  c.Action(ActionDef("Pounce", {{"Close", true}}, {{"Is Player Dead", true}}, 5));
  c.Goal(GoalDef("KillPlayer", {0, 20}));
  c.Fallback(ActionDef("Patrol", {}, {}));
  c.brain.m_MinPlanInterval = 1.f;
  c.brain.m_MinGoalPriorityCheckInterval = 100.f;
  c.brain.Initialise("Cat");
  c.brain.Tick(0.f);
  c.brain.Tick(0.5f);
  EXPECT_EQ(c.Queue(), (Strings{"Approach*", "Pounce"}));
  c.brain.Tick(0.9f);  // the plan is too fresh to be cut short
  EXPECT_EQ(c.Queue(), (Strings{"Approach*", "Pounce"}));
  c.brain.Tick(1.1f);
  EXPECT_EQ(c.Queue(), (Strings{"Pounce*"}));
  EXPECT_EQ(c["Approach"].deactivations, 1);
  EXPECT_FLOAT_EQ(c.brain.LastPlanTime(), 1.1f);
}

TEST(AIBrain, EqualGoalPrioritiesKeepTheirOrderWhenResorted) {
  Creature c;
  c.Action(ActionDef("Graze", {}, {{"Fed", true}}));
  c.Action(ActionDef("Drink", {}, {{"Watered", true}}));
  c.Goal(GoalDef("Eat", {4, 4}, {{"Fed", true}}, 1));
  c.Goal(GoalDef("Water", {4, 4}, {{"Watered", true}}, 2));
  c.Fallback(ActionDef("Patrol", {}, {}));
  c.brain.m_MinGoalPriorityCheckInterval = 0.5f;
  c.brain.Initialise("Sheep");
  c.brain.Tick(0.f);
  EXPECT_EQ(c.GoalName(), "Water");  // the higher starting priority
}

TEST(AIBrain, DataItCannotRunSwitchesItOffWithOneError) {
  struct Case {
    bool actions, goals, fallback;
    const char* error;
  };
  for (const Case& k : {Case{false, true, true, "No actions set for Wolf entity"},
                        Case{true, false, true, "No goals set for Wolf entity"},
                        Case{true, true, false, "Wolf has no fallback action; its brain is switched off"}}) {
    CaptureLogSink log;
    Creature c;
    if (k.actions) c.Action(ActionDef("Chase", {}, {}));
    if (k.goals) c.Goal(GoalDef("KillPlayer", {0, 20}));
    if (k.fallback) c.Fallback(ActionDef("Patrol", {}, {}));
    c.brain.Initialise("Wolf");
    c.See(true);
    for (int i = 0; i < 5; ++i) c.brain.Tick(static_cast<float>(i));
    EXPECT_FALSE(c.brain.IsRunning()) << k.error;
    EXPECT_TRUE(c.Queue().empty()) << k.error;
    ASSERT_EQ(log.entries.size(), 1u) << k.error;
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries[0].text, k.error);
  }
}

class AIBrainInScene : public EngineTest {};

TEST_F(AIBrainInScene, StartsBeforeItsFirstFrameUnderTheObjectsName) {
  GameObject* wolf = Create("Wolf");
  AIBrain* brain = wolf->AddComponent<AIBrain>();
  Step(3);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "No actions set for Wolf entity");
  EXPECT_EQ(log.entries[0].context, "Wolf");
  EXPECT_FALSE(brain->IsRunning());
}
