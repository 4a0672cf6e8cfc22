/*
 * Checks keyframe curves by the numbers they return and animators by running them. The curve tests
 * need no engine. The animator tests share a fixture that puts an event recorder and an animator
 * on one object and loads a weapon controller with a base layer and a reaction layer. A test sets
 * parameters, steps the engine 0.02 s at a time so that transitions and events can happen, then
 * reads the current state and the recorded calls. Two tests swap in controllers of their own,
 * built with the same small helpers.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/math/curve.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// --- curves ------------------------------------------------------------------------------------

TEST(AnimationCurveTest, HermiteWithAutomaticTangents) {
  // The falloff curve the weapons use: keys (0, 1), (0.8, 0.5), (1, 0).
  AnimationCurve falloff{{0, 1}, {0.8f, 0.5f}, {1, 0}};
  EXPECT_FLOAT_EQ(falloff.Evaluate(0), 1.f);
  EXPECT_FLOAT_EQ(falloff.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(falloff.Evaluate(1), 0.f);
  // End keys take the slope to their neighbour, the inner key the slope between its neighbours.
  EXPECT_FLOAT_EQ(falloff.OutTangent(0), -0.625f);
  // The slopes worked out: (0.5 - 1) / 0.8 = -0.625 leaving the first key, (0 - 1) / (1 - 0) = -1
  // at the inner one, (0 - 0.5) / 0.2 = -2.5 at the last.
  EXPECT_FLOAT_EQ(falloff.InTangent(1), -1.f);
  EXPECT_FLOAT_EQ(falloff.InTangent(2), -2.5f);
  // s = 0.625 of the first segment: h00 + h10*dt*m0 + h01*0.5 + h11*dt*m1.
  const float s = 0.625f, dt = 0.8f;
  // Tangents are slopes per unit of time, so they are scaled by dt to fit a segment that runs from
  // 0 to 1 in s. Here s is 0.5 / 0.8.
  const float expected = (2 * s * s * s - 3 * s * s + 1) * 1 + (s * s * s - 2 * s * s + s) * dt * -0.625f +
                         (-2 * s * s * s + 3 * s * s) * 0.5f + (s * s * s - s * s) * dt * -1.f;
  EXPECT_NEAR(falloff.Evaluate(0.5f), expected, 1e-6f);
  // Outside the keys the ends hold.
  EXPECT_FLOAT_EQ(falloff.Evaluate(-3), 1.f);
  EXPECT_FLOAT_EQ(falloff.Evaluate(7), 0.f);

  // Two keys make a straight line; keys on a line stay on it.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.f);
  AnimationCurve three{{0, 0}, {1, 1}, {3, 3}};
  EXPECT_NEAR(three.Evaluate(2.2f), 2.2f, 1e-5f);

  // Given tangents are used as they are.
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // With both tangents 0 the curve is 3s^2 - 2s^3, so 0.1875 - 0.03125 = 0.15625. The midpoint
  // above could not tell it from a straight line.
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
}

TEST(AnimationCurveTest, KeysStaySortedAndDegenerateCurvesAreSafe) {
  AnimationCurve empty;
  EXPECT_EQ(empty.Evaluate(0.3f), 0.f);
  AnimationCurve single{{2, 7}};
  EXPECT_EQ(single.Evaluate(-1), 7.f);
  EXPECT_EQ(single.Evaluate(9), 7.f);

  // The keys are given backwards, so time 0 at index 0 shows that they get sorted. AddKey returns
  // the index where the key ends up: 0.5 falls between 0 and 1, hence 1.
  AnimationCurve c{{1, 10}, {0, 0}};
  EXPECT_EQ(c.keys()[0].time, 0.f);
  EXPECT_EQ(c.AddKey(0.5f, 2), 1);
  EXPECT_EQ(c.AddKey(0.5f, 3), 1);  // same time replaces
  EXPECT_EQ(c.length(), 3);
  EXPECT_EQ(c.Evaluate(0.5f), 3.f);
  c.RemoveKey(1);
  // An index past the end is ignored: two of the three keys remain.
  c.RemoveKey(10);
  EXPECT_EQ(c.length(), 2);
  AnimationCurve dup{{0, 0}, {0, 5}, {1, 5}};  // two keys at one time: the later one wins
  EXPECT_EQ(dup.length(), 2);
  EXPECT_EQ(dup.Evaluate(0), 5.f);
}

// --- animator ----------------------------------------------------------------------------------

// Records the events it receives by method name.
class EventLog : public Component, public AnimationEventReceiver {
 public:
  // The handlers capture this, so they must not outlive the component. They are found by an
  // event's functionName; the last two also record a parameter, to show that it arrives with the
  // call.
  EventLog() {
    BindAnimationEvent("Hit", [this](const AnimationEvent&) { calls.push_back("Hit"); });
    BindAnimationEvent("Woosh", [this](const AnimationEvent&) { calls.push_back("Woosh"); });
    BindAnimationEvent("SpawnObject", [this](const AnimationEvent& e) { calls.push_back("Spawn:" + e.stringParameter); });
    BindAnimationEvent("PlaySound", [this](const AnimationEvent& e) { calls.push_back("Sound:" + std::to_string(e.intParameter)); });
  }
  std::vector<std::string> calls;
};

AnimatorState State(std::string name, float length, bool loop = false) {
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  return s;
}

AnimationEvent Event(float time, std::string fn, std::string text = {}, int number = 0) {
  AnimationEvent e;
  e.time = time;
  e.functionName = std::move(fn);
  e.stringParameter = std::move(text);
  e.intParameter = number;
  return e;
}

// With exit set and no conditions, the state is left once it has played exitTime times its length,
// so 1 means one full pass.
AnimatorTransition To(std::string destination, std::vector<AnimatorCondition> conditions, bool exit = false,
                      float exitTime = 1) {
  AnimatorTransition t;
  t.destination = std::move(destination);
  t.conditions = std::move(conditions);
  t.hasExitTime = exit;
  t.exitTime = exitTime;
  return t;
}

// A held weapon: idle, a swing with its events, a hold pose, and a hit-reaction layer.
AnimatorControllerRef WeaponController() {
  auto c = std::make_shared<AnimatorController>("Weapon");
  c->AddTrigger("Attack").AddBool("Aiming").AddFloat("Hit Speed", 1).AddInt("Fire Type").AddFloat("Get Hit Amount");
  c->AddTrigger("Get Hit");
  c->AddState(State("Idle", 1, true));
  AnimatorState swing = State("Swing", 0.5f);
  swing.speedParameter = "Hit Speed";
  swing.events = {Event(0.2f, "Woosh"), Event(0.6f, "Hit"), Event(0.9f, "SpawnObject", "Shell"),
                  Event(1.f, "PlaySound", {}, 2)};
  c->AddState(swing);
  c->AddState(State("Hold Pose", 1, true));
  c->AddTransition("Idle", To("Swing", {{AnimatorConditionMode::If, "Attack", 0}}));
  c->AddTransition("Swing", To("Idle", {}, true, 1));
  c->AddTransition("Idle", To("Hold Pose", {{AnimatorConditionMode::If, "Aiming", 0}}));
  c->AddTransition("Hold Pose", To("Idle", {{AnimatorConditionMode::IfNot, "Aiming", 0}}));
  // None is added first, so the layer rests there. "Any State" is never added as a state: as a
  // source it matches whatever state the layer is in. The trailing 1 puts a transition on this
  // layer instead of the base layer.
  AnimatorLayer& hurt = c->AddLayer("Hurt", 0);
  hurt.states.push_back(State("None", 1, true));
  hurt.states.push_back(State("Flinch", 0.2f));
  c->AddTransition("Any State", To("Flinch", {{AnimatorConditionMode::If, "Get Hit", 0}}), 1);
  c->AddTransition("Flinch", To("None", {}, true, 1), 1);
  return c;
}

class AnimatorTest : public Testing::EngineTest {
 protected:
  AnimatorTest() {
    GameObject* go = Create("Axe");
    events = go->AddComponent<EventLog>();
    animator = go->AddComponent<Animator>();
    animator->SetController(WeaponController());
  }
  std::string Current(int layer = 0) const { return animator->GetCurrentAnimatorStateInfo(layer).name; }
  EventLog* events = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersHoldTheirValuesAndDefaults) {
  EXPECT_EQ(Current(), "Idle");
  EXPECT_EQ(animator->GetFloat("Hit Speed"), 1.f);
  animator->SetFloat("Get Hit Amount", 0.5f);
  animator->SetInteger("Fire Type", 2);
  animator->SetBool("Aiming", true);
  EXPECT_EQ(animator->GetFloat("Get Hit Amount"), 0.5f);
  EXPECT_EQ(animator->GetInteger("Fire Type"), 2);
  EXPECT_TRUE(animator->GetBool("Aiming"));
  EXPECT_TRUE(animator->HasParameter("Attack"));
  EXPECT_FALSE(animator->HasParameter("Run"));

  // Unknown names and wrong types warn once and change nothing.
  animator->SetBool("Run", true);
  animator->SetBool("Run", true);
  animator->SetFloat("Fire Type", 3);
  EXPECT_FALSE(animator->GetBool("Run"));
  EXPECT_EQ(animator->GetInteger("Fire Type"), 2);
  // Two warnings in all: one for Run, although it was set twice and read once, and one for writing
  // a float to the integer Fire Type, which keeps its 2.
  EXPECT_EQ(log.Count("Parameter 'Run' does not exist."), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(AnimatorTest, ATriggerDrivesTheSwingAndIsUsedUp) {
  animator->SetTrigger("Attack");
  Step();
  EXPECT_EQ(Current(), "Swing");
  // The transition has reset the trigger; if it stayed set, Idle would go straight into another
  // swing.
  EXPECT_FALSE(animator->GetBool("Attack"));
  StepSeconds(0.52f);  // the swing lasts 0.5 s, then its exit time returns it to idle
  EXPECT_EQ(Current(), "Idle");
  // The last event sits at the very end of the swing, where the exit transition fires too, so
  // leaving the state must not swallow it.
  EXPECT_EQ(events->calls, (std::vector<std::string>{"Woosh", "Hit", "Spawn:Shell", "Sound:2"}));
}

TEST_F(AnimatorTest, SpeedAndSpeedParametersScaleTheStates) {
  animator->SetFloat("Hit Speed", 2);
  animator->SetTrigger("Attack");
  Step(7);  // 0.14 s at double speed: 56 % of the swing
  EXPECT_EQ(events->calls, (std::vector<std::string>{"Woosh"}));
  // The eighth step reaches 0.16 * 2 / 0.5 = 64 %, past Hit at 60 %.
  Step();
  EXPECT_EQ(events->calls.back(), "Hit");

  animator->Play("Swing", 0);
  // Cleared after the rewind, so what the first swing recorded does not count against the frozen
  // one.
  events->calls.clear();
  animator->SetSpeed(0);
  Step(10);
  EXPECT_TRUE(events->calls.empty());
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
}

TEST_F(AnimatorTest, PlayStartsANamedStateFromTheStart) {
  animator->SetBool("Aiming", true);
  Step();
  EXPECT_EQ(Current(), "Hold Pose");
  // This moves the pose well into its 1 s cycle, so the 0 read after Play shows a rewind even
  // though the state was already running.
  Step(30);
  animator->Play("Hold Pose", 0);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
  animator->SetBool("Aiming", false);
  Step();
  EXPECT_EQ(Current(), "Idle");

  animator->Play("Flinch");  // layer -1: the first layer that has it
  EXPECT_EQ(Current(1), "Flinch");
  animator->Play("Dance", 0);
  EXPECT_TRUE(log.Contains("Animator.Play: State 'Dance' could not be found.", LogLevel::Warning));
  EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorTest, LayersHaveClampedWeightsAndAnyStateTransitions) {
  EXPECT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(animator->GetLayerIndex("Hurt"), 1);
  EXPECT_EQ(animator->GetLayerWeight(1), 0.f);
  animator->SetLayerWeight(1, 0.35f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.35f);
  animator->SetLayerWeight(1, 4);
  EXPECT_EQ(animator->GetLayerWeight(1), 1.f);
  animator->SetLayerWeight(0, 0.2f);  // the base layer always counts in full
  EXPECT_EQ(animator->GetLayerWeight(0), 1.f);
  animator->SetLayerWeight(7, 1);  // no such layer: ignored
  EXPECT_EQ(animator->GetLayerWeight(7), 0.f);

  animator->SetTrigger("Get Hit");
  Step();
  EXPECT_EQ(Current(1), "Flinch");
  // Parameters are shared by the layers, but only Hurt has a transition on this trigger, so the
  // base layer stays put.
  EXPECT_EQ(Current(0), "Idle");
  StepSeconds(0.24f);
  EXPECT_EQ(Current(1), "None");
}

TEST_F(AnimatorTest, LoopingStatesRaiseTheirEventsEveryCycle) {
  auto c = std::make_shared<AnimatorController>();
  AnimatorState walk = State("Walk", 0.1f, true);
  walk.events = {Event(0, "PlaySound", {}, 0), Event(0.5f, "PlaySound", {}, 1)};
  c->AddState(walk);
  animator->SetController(c);
  // Starts at 0, 0.1 and 0.2 s and middles at 0.05, 0.15 and 0.25 s make six events; the next
  // start, at 0.3 s, is not reached.
  Step(14);  // 0.28 s: the starts and middles of three cycles
  EXPECT_EQ(events->calls.size(), 6u);
  EXPECT_EQ(events->calls.front(), "Sound:0");

  // An event nobody answers warns once.
  walk.events = {Event(0.5f, "Footstep")};
  auto c2 = std::make_shared<AnimatorController>();
  c2->AddState(walk);
  animator->SetController(c2);
  StepSeconds(0.3f);
  EXPECT_EQ(log.Count("AnimationEvent 'Footstep' has no receiver."), 1);
}

TEST_F(AnimatorTest, ConditionsCompareNumbers) {
  auto c = std::make_shared<AnimatorController>();
  c->AddFloat("Speed").AddInt("Mode");
  c->AddState(State("Stand", 1, true));
  c->AddState(State("Run", 1, true));
  c->AddState(State("Special", 1, true));
  c->AddTransition("Stand", To("Run", {{AnimatorConditionMode::Greater, "Speed", 3}}));
  c->AddTransition("Run", To("Stand", {{AnimatorConditionMode::Less, "Speed", 1}}));
  c->AddTransition("Any State", To("Special", {{AnimatorConditionMode::Equals, "Mode", 2}}));
  c->AddTransition("Special", To("Stand", {{AnimatorConditionMode::NotEqual, "Mode", 2}}));
  animator->SetController(c);
  // The cases depend on their order: each starts in the state the one before it left. A speed of 3
  // is not greater than 3, and 2 keeps Run because leaving needs less than 1. In the last case 9
  // would lead on from Stand to Run, but a step takes one transition.
  struct Case {
    float speed;
    int mode;
    const char* state;
  } cases[] = {{3, 0, "Stand"}, {3.5f, 0, "Run"}, {2, 0, "Run"}, {0.5f, 0, "Stand"}, {0, 2, "Special"}, {9, 1, "Stand"}};
  for (auto& k : cases) {
    animator->SetFloat("Speed", k.speed);
    animator->SetInteger("Mode", k.mode);
    Step();
    EXPECT_EQ(Current(), k.state) << k.speed << " " << k.mode;
  }
}

}  // namespace
}  // namespace Thornvale
