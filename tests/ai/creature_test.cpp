// The creature's body and actions in a small world: a 60 m floor with a wall, its navigation
// mesh, a player, and creatures built the way the game builds them (hub, health, collider,
// agent, brain, body, animator).
#include <gtest/gtest.h>

#include <cmath>

#include "ai/actions.h"
#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/creature_body.h"
#include "ai/creature_data.h"
#include "ai/spawning.h"
#include "core/ai_event_handler.h"
#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/ui/canvas.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "player/vitals/entity_vitals.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "tests/ai/ai_test_support.h"
#include "tests/support/fixture.h"
#include "world/time_of_day.h"

using namespace Thornvale;
using namespace Thornvale::Testing;

namespace {

// Builds the controller Creature() gives each animator and the hit-frame test extends. It has no
// transitions, so setting Walk, Run or Eat moves no state; tests read those parameters back with
// GetBool instead.
std::shared_ptr<AnimatorController> CreatureController() {
  auto c = std::make_shared<AnimatorController>("Test Creature");
  c->AddBool("Walk").AddBool("Run").AddBool("Eat").AddTrigger("Attack").AddTrigger("Get Hit").AddTrigger("Die");
  AnimatorState idle;
  idle.name = "Idle";
  idle.loop = true;
  c->AddState(idle);
  // This becomes layer 1, after the base layer 0. It must exist before the Empty state is added to
  // index 1, and the blow test reads its weight through GetLayerWeight(1).
  c->AddLayer("Hit", 0);
  AnimatorState empty;
  empty.name = "Empty";
  c->AddState(empty, 1);
  return c;
}

// Stands in for the storage container a creature's loot is kept in.
class TestLootContainer : public Component {};

// Raw pointers into one creature so tests can reach its parts without lookups. The scene owns the
// object, so every field dangles once `go` is destroyed.
struct Body {
  GameObject* go = nullptr;
  AIEventHandler* hub = nullptr;
  AIBrain* brain = nullptr;
  AISettings* settings = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
};

// Fixture for all creature tests. A test usually calls World() first, so the mesh is built from
// the boxes alone, then Player() and Creature(), then Step() to let components start and run.
class CreatureWorldTest : public EngineTest {
 protected:
  // The surface cache and the active mesh are static and outlive a test, so they are cleared on
  // both sides of each one. ADestinationIsNotReachedBeforeItsPathExists depends on starting with
  // no mesh at all.
  CreatureWorldTest() { NavMeshSurface::ClearMemoryCache(); }
  ~CreatureWorldTest() override {
    NavMesh::SetActive(nullptr);
    NavMeshSurface::ClearMemoryCache();
  }

  // Adds a static collider centred on `pos`, so its top lies at pos.y + size.y / 2. The floor,
  // centred at -0.5 and 1 m thick, has its surface at y = 0, where players and creatures are
  // placed.
  void Box(Vector3 pos, Vector3 size, int layer = LayerMask::Default) {
    GameObject* go = Create("Box");
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
  }
  // The floor, a wall across x = 10 (z from -6 to 6) and, far off, a 4 m block nothing climbs.
  void World(bool mesh = true) {
    Box({0, -0.5f, 0}, {60, 1, 60});
    Box({10, 1.5f, 0}, {1, 3, 12});
    // Spans 23 to 27 in x and z with its top at y = 4. The unreachable food spot is put exactly on
    // that top.
    Box({25, 2, 25}, {4, 4, 4});
    if (!mesh) return;
    std::string error;
    NavMeshBuildSettings s;
    s.cellSize = 0.25f;
    s.tileSize = 64;
    NavMeshDataRef data = NavMesh::Build(NavGeometry::Collect(scene()), s, {}, error);
    // A failed ASSERT returns from this helper only, not from the calling test, which would carry
    // on with no active mesh. ASSERT also requires a void function, so World() cannot return a
    // value.
    ASSERT_TRUE(data) << error;
    NavMesh::SetActive(data);
  }
  // Makes a player whose feet are at `at`: the 1.8 m capsule is centred 0.9 m up. Each call
  // repoints the fixture's `player`, so it refers to the latest one and is stale after that object
  // is destroyed until the next call.
  GameObject* Player(Vector3 at) {
    GameObject* go = Create("Player");
    go->SetLayer(LayerMask::Player);
    go->transform()->SetPosition(at);
    player = go->AddComponent<PlayerEventHandler>();
    // With no resistance damage arrives whole, so a 25-point hit reads as exactly 75 health in the
    // attack tests.
    go->AddComponent<GenericVitals>()->m_Resistance = 0;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    return go;
  }
  // A creature of the standard actions of `type` ("Raider", "Deer", "Boar") facing +Z.
  Body Creature(const std::string& type, Vector3 at, const std::function<void(Action&)>& tune = {},
                const std::function<void(AISettings&)>& body = {}) {
    std::vector<std::string> errors;
    // Loaded by the first creature of a test and reused by later ones, such as those made in the
    // case loops.
    if (!database) database = CreatureDatabase::LoadDefault(errors);
    EXPECT_TRUE(database) << (errors.empty() ? "" : errors.front());
    Body b;
    b.go = Create(type.c_str());
    // Inactive until every component is added and both callbacks have run, so nothing starts with
    // half its parts or with values a test is about to change.
    b.go->SetActive(false);
    b.go->SetLayer(LayerMask::Creature);
    b.go->transform()->SetPosition(at);
    b.hub = b.go->AddComponent<AIEventHandler>();
    auto* vitals = b.go->AddComponent<GenericVitals>();
    vitals->m_Resistance = 0;
    // Regeneration would creep into the exact health checks, such as 50 left after two blows of
    // 25.
    vitals->m_HealthRegeneration.m_Enabled = false;
    auto* capsule = b.go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    b.animator = b.go->AddComponent<Animator>();
    b.animator->SetController(CreatureController());
    b.agent = b.go->AddComponent<NavMeshAgent>();
    b.agent->radius = 0.4f;
    b.agent->speed = 2;
    b.agent->acceleration = 20;
    b.agent->stoppingDistance = 1.2f;
    b.brain = b.go->AddComponent<AIBrain>();
    // `tune` is handed actions of every kind this type has, which is why callers pick theirs out
    // with dynamic_cast and ignore the rest.
    database->Find(type)->Configure(*b.brain, tune);
    b.settings = b.go->AddComponent<AISettings>();
    // The search must have a delay above zero to run at all; 0.1 keeps the wait for a first
    // sighting down to a few steps.
    b.settings->m_Detection.m_TargetSearchDelay = 0.1f;
    b.settings->m_Detection.m_ViewRadius = 20;
    b.settings->m_Movement.m_WalkSpeed = 2;
    b.settings->m_Movement.m_RunSpeed = 4;
    // Runs after the defaults above, so a test can override any of them, for instance the search
    // delay or the view angle.
    if (body) body(*b.settings);
    b.go->SetActive(true);
    return b;
  }
  // Names the action at the front of the queue, the one being carried out, or "none" when the
  // queue is empty, so callers can compare it without a null check.
  std::string ActionOf(const Body& b) const {
    return b.brain->ActionQueue().empty() ? "none" : b.brain->ActionQueue().front()->Name();
  }
  // Returns the creature's first action of type T, searching the available ones and then the
  // fallback, or null if neither has it. Patrol and Chase are both fetched this way, so callers
  // need not know where an action is kept.
  template <class T>
  T* Find(const Body& b) const {
    for (Action* a : b.brain->AvailableActions())
      if (auto* t = dynamic_cast<T*>(a)) return t;
    return dynamic_cast<T*>(b.brain->Fallback());
  }

  std::shared_ptr<CreatureDatabase> database;
  PlayerEventHandler* player = nullptr;
};

}  // namespace

// --- senses -----------------------------------------------------------------------------------

TEST_F(CreatureWorldTest, SightNeedsTheConeAndAClearLineAndKeepsATargetWhileInRange) {
  World();
  struct Case {
    const char* what;
    Vector3 player;
    int viewAngle;
    bool seen;
  } cases[] = {{"ahead", {0, 0, 8}, 180, true},
               {"behind with a half circle of view", {0, 0, -8}, 180, false},
               {"behind the wall", {14, 0, 0.5f}, 360, false},
               {"past the end of the wall, in the clear", {14, 0, 16}, 360, true},
               {"beyond the view radius", {0, 0, 25}, 180, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* p = Player(c.player);
    Body b = Creature("Raider", {6, 0, 0}, {}, [&](AISettings& s) { s.m_Detection.m_ViewAngle = c.viewAngle; });
    // The wall cases look from x = 6, the others from the origin. From (6, 0) to (14, 0.5) the
    // line crosses x = 10 at z = 0.25, inside the wall. To (14, 16) it passes x = 9.5 at z = 7,
    // beyond the wall's end at 6, and the 17.9 m distance is still within the 20 m radius.
    b.go->transform()->SetPosition({c.player.x > 10 ? 6.f : 0.f, 0, 0});
    Step(10);
    EXPECT_EQ(b.settings->Detection().HasTarget(), c.seen);
    // The default is the opposite of what is expected, so a fact missing from the world state
    // fails the check in both kinds of case.
    EXPECT_EQ(b.brain->WorldState().Get("Player in sight").value_or(!c.seen), c.seen);
    // Both objects go before the next case; a player left behind could be the one the next
    // creature sees.
    scene().DestroyImmediate(b.go);
    scene().DestroyImmediate(p);
  }
  // Once seen, walking round behind the creature does not lose it; leaving the radius does.
  GameObject* p = Player({0, 0, 8});
  Body b = Creature("Raider", {0, 0, 0}, {}, [](AISettings& s) { s.m_Detection.m_ViewAngle = 90; });
  // Without its agent the creature stays at the origin facing +Z. Otherwise it would chase and
  // turn, and the player moved to z = -8 might not be behind it.
  b.agent->SetEnabled(false);
  Step(10);
  ASSERT_TRUE(b.settings->Detection().HasTarget());
  p->transform()->SetPosition({0, 0, -8});
  Step(10);
  EXPECT_TRUE(b.settings->Detection().HasTarget());
  // The target is kept by distance, 8 m being inside the 20 m radius, while visibility still needs
  // the 90 degree cone. At 25 m the radius fails as well and the target is dropped.
  EXPECT_FALSE(b.settings->Detection().HasVisibleTarget());
  p->transform()->SetPosition({0, 0, -25});
  Step(10);
  EXPECT_FALSE(b.settings->Detection().HasTarget());
}

TEST_F(CreatureWorldTest, WithoutASearchDelayACreatureNeverSeesAnyoneAndKeepsPatrolling) {
  World();
  Player({0, 0, 4});
  // A delay of 0 turns the search off rather than running it every frame. The player stands 4 m
  // straight ahead in the open, so only the delay can keep him unseen.
  Body b = Creature("Raider", {0, 0, 0}, {}, [](AISettings& s) { s.m_Detection.m_TargetSearchDelay = 0; });
  Step(60);
  EXPECT_FALSE(b.settings->Detection().HasTarget());
  EXPECT_EQ(ActionOf(b), "Patrol");
}

// --- movement ---------------------------------------------------------------------------------

TEST_F(CreatureWorldTest, ADestinationIsNotReachedBeforeItsPathExists) {
  World(false);
  Body b = Creature("Raider", {0, 0, 0});
  // With the brain off, the only movement orders are the ones this test gives.
  b.brain->SetEnabled(false);
  Step();
  // No mesh yet: the agent has no path and reads a remaining distance of 0.
  b.settings->Movement().MoveTo({0, 0, 10});
  // That 0 is below the stopping distance of 1.2, so a check on distance alone would report
  // arrival at once.
  EXPECT_FALSE(b.settings->Movement().ReachedDestination());
  std::string error;
  NavMeshBuildSettings s;
  s.cellSize = 0.25f;
  NavMesh::SetActive(NavMesh::Build(NavGeometry::Collect(scene()), s, {}, error));
  // The second argument asks for running, which the state and the Run flag below confirm. A new
  // order is given because the first was made when there was no mesh to path on.
  b.settings->Movement().MoveTo({0, 0, 12}, true);
  EXPECT_FALSE(b.settings->Movement().ReachedDestination()) << "asked this frame, no path computed yet";
  EXPECT_EQ(b.settings->Movement().MovementState(), ET::AIMovementState::Running);
  EXPECT_TRUE(b.animator->GetBool("Run"));
  for (int i = 0; i < 400 && !b.settings->Movement().ReachedDestination(); ++i) Step();
  // The agent halts up to its stopping distance of 1.2 m short, hence a tolerance of 1.5 rather
  // than an exact position.
  EXPECT_LT(Vector3::Distance(b.go->transform()->position(), {0, 0, 12}), 1.5f);
  EXPECT_EQ(b.settings->Movement().MovementState(), ET::AIMovementState::Idle);
  EXPECT_FALSE(b.animator->GetBool("Run"));
}

// --- the attack hit and hit reactions ---------------------------------------------------------

TEST_F(CreatureWorldTest, AnAttackHitLandsOnlyInFrontAndWithinReach) {
  World();
  // A health of 75 means a hit of 25 and 100 a miss. The pairs bracket the limits: reach ends
  // between 1.5 and 2.1 m, and the arc between 59 and 61 degrees off forward. At 61 degrees the
  // player stands near (1.31, 0.73), so distance alone would allow the hit.
  struct Case {
    const char* what;
    Vector3 player;
    float health;
  } cases[] = {{"in front at 1.5", {0, 0, 1.5f}, 75},
               {"in front at 2.1", {0, 0, 2.1f}, 100},
               {"61 degrees off at 1.5", {1.5f * std::sin(61 * 3.14159265f / 180), 0, 1.5f * std::cos(61 * 3.14159265f / 180)}, 100},
               {"59 degrees off at 1.5", {1.5f * std::sin(59 * 3.14159265f / 180), 0, 1.5f * std::cos(59 * 3.14159265f / 180)}, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* p = Player(c.player);
    Body b = Creature("Raider", {0, 0, 0});
    b.brain->SetEnabled(false);
    Step();
    // The hit goes to the target last chased. The disabled brain never chases, so the test names
    // the victim itself, then calls the method the animation event would call.
    b.settings->Detection().LastChasedTarget = p;
    b.settings->OnAnimationDamage();
    EXPECT_FLOAT_EQ(player->Health.Get(), c.health);
    scene().DestroyImmediate(b.go);
    scene().DestroyImmediate(p);
  }
}

TEST_F(CreatureWorldTest, TheAttackAnimationsHitFrameHurtsThePlayer) {
  World();
  Player({0, 0, 1.5f});
  Body b = Creature("Raider", {0, 0, 0});
  b.brain->SetEnabled(false);
  // An attack state with its hit frame, as the creature models have.
  auto controller = CreatureController();
  AnimatorState attack;
  attack.name = "Attack";
  attack.length = 0.5f;
  AnimationEvent hit;
  hit.time = 0.5f;
  // The event finds its receiver by this string, which must match the AISettings method the
  // previous test calls directly. Renaming only one of them would leave the attack harmless.
  hit.functionName = "OnAnimationDamage";
  attack.events = {hit};
  controller->AddState(attack);
  AnimatorTransition go;
  go.destination = "Attack";
  go.conditions = {{AnimatorConditionMode::If, "Attack", 0}};
  // Leaving from "Any State" lets the Attack trigger start the swing whatever state is playing.
  controller->AddTransition("Any State", go);
  b.animator->SetController(controller);
  Step();
  b.settings->Detection().LastChasedTarget = player->gameObject();
  b.settings->Animation().SetTrigger("Attack");
  Step(30);
  // Exactly 75 shows the event fired once: no hit would leave 100 and two would leave 50.
  EXPECT_FLOAT_EQ(player->Health.Get(), 75);
}

TEST_F(CreatureWorldTest, EachBlowWeighsTheHitLayerByItsSize) {
  World();
  Body b = Creature("Raider", {0, 0, 0});
  b.go->AddComponent<AIAnimator>();
  Step();
  // The second blow must give 0.25 again, as 25 of 100 health. A weight that added up, or followed
  // the total health lost, would read 0.5.
  for (int blow = 0; blow < 2; ++blow) {
    HealthEventData d(-25);
    ASSERT_TRUE(b.hub->ChangeHealth.Try(d));
    EXPECT_FLOAT_EQ(b.animator->GetLayerWeight(1), 0.25f);
  }
  EXPECT_FLOAT_EQ(b.hub->Health.Get(), 50);
}

// --- actions ----------------------------------------------------------------------------------

TEST_F(CreatureWorldTest, ARaiderSeesChasesAndAttacksUntilThePlayerLeavesThenChasesAgain) {
  World();
  Player({0, 0, 12});
  Body b = Creature("Raider", {0, 0, 0});
  std::vector<std::string> seen;
  for (int i = 0; i < 400; ++i) {
    Step();
    // Records a name only when it changes, so `seen` lists the order of actions rather than one
    // entry per step.
    if (seen.empty() || seen.back() != ActionOf(b)) seen.push_back(ActionOf(b));
    if (ActionOf(b) == "Attack") break;
  }
  ASSERT_EQ(ActionOf(b), "Attack") << ::testing::PrintToString(seen);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Chase"), seen.end());
  EXPECT_LT(Vector3::Distance(b.go->transform()->position(), player->transform()->position()), 1.6f);
  // This is the reference the attack's hit uses, so the chase must leave it set for the swing to
  // hurt anyone.
  EXPECT_EQ(b.settings->Detection().LastChasedTarget.get(), player->gameObject());
  // He steps back out of reach: once the swing under way is over the attack ends and the chase resumes.
  player->transform()->SetPosition(player->transform()->position() + Vector3{0, 0, 6});
  // Long enough for the current swing to finish, since the attack is not cut off the moment the
  // player moves away.
  Step(60);
  EXPECT_EQ(ActionOf(b), "Chase");
}

TEST_F(CreatureWorldTest, AChaseStartingNearPlaysNoInitialScreamOneFromAfarDoes) {
  World();
  AudioSystem* audio = AudioSystem::Instance();
  // A headless system records what was played without needing a sound device. An existing instance
  // is reused rather than adding a second one.
  if (!audio) audio = engine().AddSystem(AudioSystem::CreateHeadless());
  // The two distances lie on either side of the one at which the scream starts. The near case runs
  // first, so the scream of the far one cannot be counted in its zero.
  for (float distance : {3.f, 4.f}) {
    SCOPED_TRACE(distance);
    GameObject* p = Player({0, 0, distance});
    Body b = Creature("Raider", {0, 0, 0});
    Step();
    Chase* chase = Find<Chase>(b);
    ASSERT_NE(chase, nullptr);
    // One second of silence: 8000 mono samples at 8000 Hz. Only the clip's name matters, as the
    // check looks it up by "scream".
    AudioClipRef clip = AudioClip::CreatePcm16("scream", std::vector<std::int16_t>(8000, 0), 1, 8000);
    chase->m_InitialScreamAudio = SoundPlayer({clip});
    b.settings->m_AudioSource = b.go->AddComponent<AudioSource>();
    b.settings->m_Detection.Update(*b.brain);
    // The chase needs a target before CanActivate can pass, and the search delay may take a few
    // steps to produce one.
    for (int i = 0; i < 20 && !b.settings->Detection().HasTarget(); ++i) Step();
    ASSERT_TRUE(chase->CanActivate(*b.brain));
    chase->Activate(*b.brain);
    EXPECT_EQ(audio->Played("scream").size(), distance > 3.5f ? 1u : 0u);
    scene().DestroyImmediate(b.go);
    scene().DestroyImmediate(p);
  }
}

TEST_F(CreatureWorldTest, ADeerRunsFromAPlayerCloseByUntilItLosesHim) {
  World();
  Player({0, 0, -2});
  Body b = Creature("Deer", {0, 0, 0}, [](Action& a) {
    if (auto* f = dynamic_cast<Flee*>(&a)) f->m_MinFleeDistance = 8;
  });
  // The player starts 2 m behind a deer facing +Z, so it needs all-round sight to notice him.
  b.settings->m_Detection.m_ViewAngle = 360;
  bool fled = false;
  for (int i = 0; i < 600; ++i) {
    Step();
    // Remembered across steps because the flight may be over well before the 600 steps are.
    fled = fled || ActionOf(b) == "Flee";
  }
  EXPECT_TRUE(fled);
  EXPECT_GT(Vector3::Distance(b.go->transform()->position(), player->transform()->position()), 8.f);
}

TEST_F(CreatureWorldTest, AHungryAnimalFindsFoodEatsAndIsFed) {
  World();
  Body b = Creature("Boar", {-10, 0, -10}, [](Action& a) {
    if (auto* f = dynamic_cast<FindFood*>(&a)) f->m_PointMaxRadius = 6;
    if (auto* e = dynamic_cast<Eat*>(&a)) e->m_EatTime = 1;
  }, [](AISettings& s) { s.m_Vitals.m_HungerRegenerationTime = 0.5f; });
  std::vector<std::string> seen;
  bool ateFlag = false;
  // Stops once the creature has been seen eating and is no longer hungry; 1000 steps is only a cap
  // so a failure ends. Both conditions are needed, since the creature is also not hungry at the
  // very start.
  for (int i = 0; i < 1000 && !(ateFlag && !b.settings->Vitals().IsHungry()); ++i) {
    Step();
    if (seen.empty() || seen.back() != ActionOf(b)) seen.push_back(ActionOf(b));
    ateFlag = ateFlag || b.animator->GetBool("Eat");
  }
  EXPECT_TRUE(ateFlag) << ::testing::PrintToString(seen);
  EXPECT_FALSE(b.settings->Vitals().IsHungry());
  // Hunger sets in only after 0.5 s, so a meal that answers it must be later than that.
  EXPECT_GT(b.settings->Vitals().LastTimeFed(), 0.5f);
  EXPECT_FALSE(b.animator->GetBool("Eat"));
  EXPECT_EQ(b.brain->WorldState().Get("Is Hungry"), false);
  const std::vector<std::string> order{"FindFood", "Eat"};
  // Looks for Eat directly after FindFood. Since `seen` holds only changes, this means no other
  // action came between them.
  EXPECT_NE(std::search(seen.begin(), seen.end(), order.begin(), order.end()), seen.end()) << ::testing::PrintToString(seen);
}

TEST_F(CreatureWorldTest, PointsAreChosenSafelyWhateverTheirNumberAndOrder) {
  // Without points there is nothing to choose: no modulo by zero, the index stays 0.
  for (ET::PointOrder order : {ET::PointOrder::Sequenced, ET::PointOrder::Random}) {
    // A bare action with no creature and never started, so no points have been generated for it.
    Patrol empty(ActionDef("Patrol", {}, {}));
    empty.m_PointSequence = order;
    empty.ChooseNextPoint();
    EXPECT_EQ(empty.CurrentIndex(), 0);
    EXPECT_TRUE(empty.PointPositions().empty());
  }
  // With points: generated around a creature, then chosen in the given order.
  World();
  Body b = Creature("Raider", {0, 0, 0}, [](Action& a) {
    if (auto* p = dynamic_cast<Patrol*>(&a)) {
      p->m_PointAmount = 3;
      p->m_PointSequence = ET::PointOrder::Sequenced;
    }
  });
  // The points are generated once the creature starts, so their count can only be checked after a
  // step.
  Step();
  Patrol* patrol = Find<Patrol>(b);
  ASSERT_NE(patrol, nullptr);
  ASSERT_EQ(patrol->PointPositions().size(), 3u);
  // The index begins at 0, so three choices in sequence give 1 and 2 and then wrap to 0.
  for (int expected : {1, 2, 0}) {
    patrol->ChooseNextPoint();
    EXPECT_EQ(patrol->CurrentIndex(), expected);
  }
  patrol->m_PointSequence = ET::PointOrder::Random;
  // A random choice must never repeat the current point. With three points, a picker that allowed
  // repeats would get through 20 draws about 3 times in 10,000.
  for (int i = 0; i < 20; ++i) {
    const int before = patrol->CurrentIndex();
    patrol->ChooseNextPoint();
    EXPECT_NE(patrol->CurrentIndex(), before);
  }
  patrol->m_PointSequence = static_cast<ET::PointOrder>(7);
  // An unknown order takes the first point, also when it already is the current one (drawing
  // "until it differs" would never end there).
  for (int i = 0; i < 2; ++i) {
    patrol->ChooseNextPoint();
    EXPECT_EQ(patrol->CurrentIndex(), 0);
  }
}

TEST_F(CreatureWorldTest, APatrolStartsOnItsRoundsNotAtTheOrigin) {
  World();
  Body b = Creature("Raider", {-15, 0, -15}, [](Action& a) {
    if (auto* p = dynamic_cast<Patrol*>(&a)) {
      p->m_PointAmount = 2;
      p->m_PointMaxRadius = 3;
      p->m_PointSequence = ET::PointOrder::Sequenced;
      p->m_WaitTime = {0.2f, 0.3f};
    }
  });
  Step(3);
  Patrol* patrol = Find<Patrol>(b);
  ASSERT_EQ(ActionOf(b), "Patrol");
  EXPECT_FALSE(patrol->SuspectedTarget().has_value());
  // The creature starts 21.2 m from the origin with points within 3 m of it, so a real patrol
  // point is at least about 18 m away. A destination left at its default of zero fails this.
  EXPECT_GT(Vector3::Distance(b.settings->Movement().CurrentDestination(), {0, 0, 0}), 8.f) << "headed for the origin";
  Step(100);
  EXPECT_GT(Vector3::Distance(b.go->transform()->position(), {0, 0, 0}), 15.f);
}

TEST_F(CreatureWorldTest, FoodItCannotReachIsGivenUpOnInsteadOfWalkedAtForEver) {
  World();
  // One grazing spot on the raised island, which no path reaches.
  GameObject* spot = Create("Spot");
  spot->SetTag("Food");
  spot->transform()->SetPosition({25, 4.f, 25});
  Body b = Creature("Boar", {-10, 0, -10}, [](Action& a) {
    if (auto* f = dynamic_cast<FindFood*>(&a)) {
      f->m_UsePredefinedPoints = true;
      f->m_PointTag = "Food";
    }
  }, [](AISettings& s) { s.m_Vitals.m_HungerRegenerationTime = 0.1f; });
  bool looked = false;
  for (int i = 0; i < 1500; ++i) {
    Step();
    looked = looked || ActionOf(b) == "FindFood";
  }
  EXPECT_TRUE(looked);
  EXPECT_EQ(ActionOf(b), "Patrol") << "gave up and went back to its rounds";
  // Still hungry, so the patrol resumed because the search was abandoned and not because the
  // creature found a meal.
  EXPECT_TRUE(b.settings->Vitals().IsHungry());
}

TEST_F(CreatureWorldTest, APatrolHearsAShotWithinRangeGoesThereAndResumes) {
  World();
  GameObject* controller = Create("Controller");
  controller->AddComponent<GameController>();
  auto* audio = controller->AddComponent<AudioUtils>();
  Body b = Creature("Raider", {-10, 0, -10}, [](Action& a) {
    // A wait of 100 s keeps it from leaving for another patrol point, so any later walk is towards
    // the shot.
    if (auto* p = dynamic_cast<Patrol*>(&a)) p->m_WaitTime = {100, 100};
  }, [](AISettings& s) { s.m_Detection.m_HearRange = 15; });
  Step(5);
  Patrol* patrol = Find<Patrol>(b);
  ASSERT_EQ(ActionOf(b), "Patrol");
  audio->LastGunshot.Set(Gunshot({20, 0, 20}, nullptr));  // 42 m away: not heard
  EXPECT_FALSE(patrol->SuspectedTarget().has_value());
  // About 10 m away, 8 in x and 6 in z, and inside the hearing range of 15. No step runs before
  // the check, so the patrol must react as the shot is set.
  audio->LastGunshot.Set(Gunshot({-2, 0, -4}, nullptr));
  ASSERT_TRUE(patrol->SuspectedTarget().has_value());
  for (int i = 0; i < 600 && patrol->SuspectedTarget(); ++i) Step();
  EXPECT_FALSE(patrol->SuspectedTarget().has_value()) << "went there and resumed";
  EXPECT_LT(Vector3::Distance(b.go->transform()->position(), {-2, 0, -4}), 2.f);
}

// --- death and loot ---------------------------------------------------------------------------

TEST_F(CreatureWorldTest, DeathStopsTheBodyOpensTheLootAndRemovesTheCorpseLater) {
  World();
  Body b = Creature("Raider", {0, 0, 0});
  auto* death = b.go->AddComponent<EntityDeathHandler>();
  death->m_Animator = b.animator;
  // The animator is listed with the others, yet the check below expects it to stay enabled after
  // death while the brain and agent are switched off.
  death->m_BehavioursToDisable = {Ref<Component>(b.brain), Ref<Component>(b.settings), Ref<Component>(b.agent),
                                  Ref<Component>(b.animator)};
  death->m_DestroyTimer = 2;
  auto* loot = b.go->AddComponent<TestLootContainer>();
  b.go->AddComponent<LootOnDeath>()->m_LootContainer = loot;
  int deaths = 0;
  b.hub->Death.AddListener(Callback<void()>([&deaths] { ++deaths; }));
  Step(2);
  EXPECT_FALSE(loot->enabled()) << "no searching the living";
  // A blow meant to take all 100 that float arithmetic leaves a hair short of it still kills.
  HealthEventData kill(-99.99999f);
  b.hub->ChangeHealth.Try(kill);
  // The subtraction leaves about 0.00001, so an exact 0 shows that the remainder is dropped
  // instead of keeping the creature alive.
  EXPECT_EQ(b.hub->Health.Get(), 0.f);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(loot->enabled());
  EXPECT_FALSE(b.brain->enabled());
  EXPECT_FALSE(b.agent->enabled());
  EXPECT_TRUE(b.animator->enabled());
  // The Ref turns false when the object is destroyed, whereas `b.go` would dangle and could not be
  // tested.
  Ref<GameObject> corpse(b.go);
  Step(50);
  EXPECT_TRUE(corpse) << "the corpse stays for its timer";
  Step(60);
  EXPECT_FALSE(corpse);
}

TEST_F(CreatureWorldTest, APlayerDestroyedWhileChasedLeavesNoDanglingTarget) {
  World();
  GameObject* p = Player({0, 0, 6});
  Body b = Creature("Raider", {0, 0, 0});
  for (int i = 0; i < 100 && ActionOf(b) != "Chase"; ++i) Step();
  ASSERT_EQ(ActionOf(b), "Chase");
  // From here on neither `p` nor the fixture's `player` may be used; the creature's own references
  // must notice the loss by themselves.
  scene().Destroy(p);
  Step(30);
  EXPECT_FALSE(b.settings->Detection().LastChasedTarget);
  EXPECT_FALSE(b.settings->Detection().HasTarget());
  EXPECT_EQ(ActionOf(b), "Patrol");
}

// --- groups and spawners ----------------------------------------------------------------------

class CreatureSpawnTest : public CreatureWorldTest {
 protected:
  // A clock frozen at a fraction of the day, 0.5 being noon and 0.9 night. It is set up while
  // inactive so the lights and start time are in place when it starts, and time then moves only
  // when a test sets it.
  TimeOfDay* Clock(float normalized) {
    GameObject* go = Create("Clock");
    go->SetActive(false);
    auto* clock = go->AddComponent<TimeOfDay>();
    clock->m_Sun = Create("Sun")->AddComponent<Light>();
    clock->m_Moon = Create("Moon")->AddComponent<Light>();
    clock->m_StopTime = true;
    clock->m_StartTime = normalized;
    go->SetActive(true);
    return clock;
  }
  // The least a spawned member needs to be counted and killed: a hub, health and a death handler.
  // With no brain or agent it stays where it was put, which the position checks rely on.
  TemplateRef Deer() {
    return MakeTemplate("Deer", [](GameObject& root) {
      root.AddComponent<AIEventHandler>();
      root.AddComponent<GenericVitals>();
      root.AddComponent<EntityDeathHandler>();
    });
  }
};

TEST_F(CreatureSpawnTest, ANightGroupInDaytimeWaitsThenFillsOnlyWhileThePlayerLooksAway) {
  World();
  TimeOfDay* clock = Clock(0.5f);  // noon
  GameObject* p = Player({0, 0, 0});
  GameObject* herd = Create("Herd");
  herd->transform()->SetPosition({0, 0, 20});  // ahead of the player
  auto* group = herd->AddComponent<AIGroup>();
  group->m_Prefabs = {Deer()};
  group->m_MaxCount = 3;
  group->m_SpawnInterval = 1;
  group->m_SpawnMode = SpawnMode::AtNight;
  Step(10);
  EXPECT_EQ(group->AliveCount(), 0) << "no deer by day";
  clock->SetNormalizedTime(0.9f);
  // It is night now, but the unrotated player faces +Z, straight at the herd 20 m ahead, so being
  // watched is the only thing holding the group back.
  Step(100);
  EXPECT_EQ(group->AliveCount(), 0) << "the player is looking at the group";
  p->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  Step(30);
  EXPECT_EQ(group->AliveCount(), 1) << "one per interval";
  // Time for several more intervals than the two needed, which also shows the group stops at its
  // maximum of 3.
  Step(120);
  EXPECT_EQ(group->AliveCount(), 3);
  // A member that dies leaves the list at once and is replaced after the interval.
  HealthEventData kill(-1000);
  group->AliveAgents().front()->ChangeHealth.Try(kill);
  EXPECT_EQ(group->AliveCount(), 2) << "the dead leave the list at once";
  Step(60);
  EXPECT_EQ(group->AliveCount(), 3);
}

// The resetter puts one creature at each of its posts at the start and again, afresh, on its key;
// a scene that gives it no key puts them back only by a call.
TEST_F(CreatureSpawnTest, AResetterPutsOneAtEachPostAtStartAndAgainOnItsKey) {
  // The input feed is static, so it is cleared here and again at the end to keep a held key from
  // reaching another test.
  InputFeed::Reset();
  InputDriver::Ensure();
  for (KeyCode key : {KeyCode::O, KeyCode::None}) {
    SCOPED_TRACE(static_cast<int>(key));
    auto* watch = Create("Watch")->AddComponent<CannibalResetter>();
    watch->m_CannibalPrefab = Deer();
    // Using its own transform as the container makes its children exactly the creatures it placed;
    // the posts are separate objects.
    watch->m_Container = watch->transform();
    watch->m_ResetKey = key;
    for (float x : {5.f, -5.f}) {
      GameObject* post = Create("Post");
      // The 90 degree turn makes the rotation check meaningful, as creatures left unrotated would
      // otherwise match their posts by default.
      post->transform()->SetPositionAndRotation({x, 0, 10}, Quaternion::Euler(0, 90, 0));
      watch->m_SpawnPoints.emplace_back(post->transform());
    }
    Step();
    ASSERT_EQ(watch->AliveCount(), 2);
    for (size_t i = 0; i < 2; ++i) {
      Transform* placed = watch->transform()->children()[i];
      EXPECT_LT(Vector3::Distance(placed->position(), watch->m_SpawnPoints[i]->position()), 1e-4f);
      EXPECT_LT(Quaternion::Angle(placed->rotation(), watch->m_SpawnPoints[i]->rotation()), 0.01f);
    }
    HealthEventData kill(-1000);
    watch->transform()->children()[0]->GetComponent<AIEventHandler>()->ChangeHealth.Try(kill);
    ASSERT_EQ(watch->AliveCount(), 1);
    InputFeed::Key(KeyCode::O, true);
    Step();
    // The key is released again so that the feed carries one press, not a key held into the next
    // round.
    InputFeed::Key(KeyCode::O, false);
    Step();
    // O is pressed in both rounds. With the key set to O the dead one is replaced and the count
    // returns to 2; with None the press does nothing and 1 stays alive.
    EXPECT_EQ(watch->AliveCount(), key == KeyCode::O ? 2 : 1);
    EXPECT_EQ(watch->transform()->children().size(), 2u) << "the old ones are gone";
    scene().DestroyImmediate(watch->gameObject());
  }
  InputFeed::Reset();
}

TEST_F(CreatureSpawnTest, ASpawnerWithoutPointsOrTemplatesSaysSoOnceAndSpawnsNothing) {
  Clock(0.9f);
  // The round without points must come first, because the tagged point made in the second one is
  // never removed. The first has a template but no point, the second a point but no template.
  for (bool withPoints : {false, true}) {
    SCOPED_TRACE(withPoints);
    log.Clear();
    if (withPoints) Create("Point")->SetTag("Spawn Point");
    auto* spawner = Create("Spawner")->AddComponent<CannibalSpawner>();
    spawner->m_SpawnInterval = 0.1f;
    if (!withPoints) spawner->m_Prefabs = {Deer()};
    Step(50);
    EXPECT_EQ(spawner->AliveCount(), 0);
    // At an interval of 0.1 s the 50 steps cover several spawn attempts, so a count of 1 shows the
    // message is not repeated on each.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    scene().DestroyImmediate(spawner->gameObject());
  }
}

TEST_F(CreatureSpawnTest, ASpawnerKeepsItsCountAtNightAwayFromThePlayerAndItsPanelIsOffUnlessAsked) {
  Clock(0.9f);
  Player({0, 0, 0});
  Create("Canvas")->AddComponent<Canvas>();  // where a debug panel would go
  // Both points are behind the player. The one 10 m away is inside the minimum distance of 20, so
  // all three members must come from the one at 40 m.
  for (float z : {10.f, 40.f}) {
    GameObject* point = Create("Point");
    point->SetTag("Raider Point");
    point->transform()->SetPosition({0, 0, -z});
  }
  auto* spawner = Create("Spawner")->AddComponent<CannibalSpawner>();
  spawner->m_Prefabs = {Deer()};
  spawner->m_SpawnPointTag = "Raider Point";
  spawner->m_MaxCount = 3;
  spawner->m_SpawnInterval = 0.2f;
  spawner->m_MinPlayerDistance = 20;
  Step(100);
  EXPECT_EQ(spawner->AliveCount(), 3);
  for (const auto& member : spawner->AliveCannibals())
    EXPECT_GT(Vector3::Distance(member->transform()->position(), {0, 0, 0}), 20.f);
  EXPECT_EQ(scene().Find("Cannibal Spawner Debug"), nullptr);
  // Asked for, it is there, with its controls.
  auto* shown = Create("Shown")->AddComponent<CannibalSpawner>();
  // Set before the first step, so the panel is wanted by the time the spawner starts. It has no
  // templates because only the panel is checked here.
  shown->m_ShowGUI = true;
  Step();
  EXPECT_NE(scene().Find("Cannibal Spawner Debug"), nullptr);
  EXPECT_NE(scene().Find("Remove All"), nullptr);
}
