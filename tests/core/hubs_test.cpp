// Hubs, the component bases that find them, singletons and the game controller.
#include "core/entity_behaviour.h"
#include "core/game_controller.h"
#include "core/mono_singleton.h"
#include "platform/prefs/prefs.h"
#include "tests/support/fixture.h"

using namespace Thornvale;
using Thornvale::Testing::EngineTest;

namespace {
// These three empty types bring no behaviour of their own, so a failing expectation points at the
// lookup inherited from the base class.
struct Manager : MonoSingleton<Manager> {};
struct Legs : PlayerBehaviour {};
struct Claws : AIBehaviour {};
struct FakeCamera : Component {};
}  // namespace

class HubsTest : public EngineTest {};

// The hub sits on the player and the behaviour on a child, so the lookup has to climb. Player()
// and Entity() give the same object because the player hub also serves as the entity hub.
TEST_F(HubsTest, BehavioursFindTheirHubOnTheObjectOrAbove) {
  GameObject* player = Create("Player");
  auto* hub = player->AddComponent<PlayerEventHandler>();
  GameObject* child = Create("Legs", player->transform());
  auto* legs = child->AddComponent<Legs>();
  EXPECT_EQ(legs->Player(), hub);
  EXPECT_EQ(legs->Entity(), hub);
  // With no hub on the object or above it, both lookups answer null instead of failing, so a
  // behaviour must allow for that.
  auto* loose = Create("Loose")->AddComponent<Claws>();
  EXPECT_EQ(loose->AI(), nullptr);
  EXPECT_EQ(loose->Entity(), nullptr);
  // These are the values of a hub nobody has written to: full health, an unscaled speed and
  // standing on the ground.
  EXPECT_EQ(hub->Health.Get(), 100);
  EXPECT_EQ(hub->MovementSpeedFactor.Get(), 1);
  EXPECT_TRUE(hub->IsGrounded.Get());
}

TEST_F(HubsTest, MonoSingletonSearchesAgainAfterNoneOrDestruction) {
  // Asking before any manager exists is the point of this call: if the null were remembered, the
  // next lookup would miss the first manager.
  EXPECT_EQ(Manager::Instance(), nullptr);
  auto* first = Create("m1")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), first) << "an empty result is not cached";
  // A frame is run after Destroy and before the second manager is made, so the lookup below has to
  // get past an instance that is gone.
  Destroy(first->gameObject());
  Step();
  auto* second = Create("m2")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), second) << "a destroyed instance is searched for again";
}

TEST_F(HubsTest, GameControllerLookupsSurviveAReload) {
  // Builds the same tree on both sides of the reload and returns its hub, so each lookup can be
  // matched to the tree it came from.
  auto build = [&] {
    GameObject* gc = Create("GameController");
    gc->AddComponent<GameController>();
    GameObject* player = Create("Player");
    auto* hub = player->AddComponent<PlayerEventHandler>();
    GameObject* head = Create("Head", player->transform());
    Create("World Camera", head->transform())->AddComponent<FakeCamera>();
    return hub;
  };
  PlayerEventHandler* first = build();
  // Both lookups are made before the unload, so any pointer they keep is already in place when its
  // object goes away.
  EXPECT_EQ(GameController::LocalPlayer(), first);
  ASSERT_NE(GameController::WorldCamera<FakeCamera>(), nullptr);
  scene().UnloadNonPersistent();
  EXPECT_EQ(GameController::LocalPlayer(), nullptr) << "no stale pointer after the scene is gone";
  PlayerEventHandler* second = build();
  EXPECT_EQ(GameController::LocalPlayer(), second);
  // World Camera, then Head, then Player: two parent steps prove that the camera found belongs to
  // the second tree.
  EXPECT_EQ(GameController::WorldCamera<FakeCamera>()->transform()->parent()->parent(), second->transform());
}

// Neither type derives from the other, so an answer kept for one can't serve a request for the
// other.
struct Keyboard : Component {};
struct Gamepad : Component {};

TEST_F(HubsTest, GameControllerLookupsAnswerOnlyWithTheTypeAskedFor) {
  Create("GameController")->AddComponent<GameController>();
  auto* keyboard = Create("Input")->AddComponent<Keyboard>();
  EXPECT_EQ(GameController::GetInputManager<Keyboard>(), keyboard);
  EXPECT_EQ(GameController::GetInputManager<Gamepad>(), nullptr) << "a cached Keyboard is no Gamepad";
  auto* gamepad = Create("Pad")->AddComponent<Gamepad>();
  EXPECT_EQ(GameController::GetInputManager<Gamepad>(), gamepad);
  EXPECT_EQ(GameController::GetInputManager<Keyboard>(), keyboard);
  // The gamepad is still alive here, so null shows that neither the destroyed keyboard nor the
  // remaining device is handed out.
  Destroy(keyboard->gameObject());
  Step();
  EXPECT_EQ(GameController::GetInputManager<Keyboard>(), nullptr);
}

TEST_F(HubsTest, SaveGameWritesThePositionAndMarksPlayerPosAfterTheFlush) {
  auto* hub = Create("Player")->AddComponent<PlayerEventHandler>();
  // Three different coordinates would expose swapped axes.
  hub->transform()->SetPosition({1, 2, 3});
  hub->SaveGame();
  EXPECT_EQ(Prefs::GetFloat("PlayerX"), 1);
  EXPECT_EQ(Prefs::GetFloat("PlayerZ"), 3);
  EXPECT_EQ(Prefs::GetString("PlayerPos"), "save");
  EXPECT_TRUE(Prefs::HasUnsavedChanges()) << "PlayerPos reaches disk with the next flush";
  EXPECT_TRUE(log.Contains("Game Saved", LogLevel::Info));
}
