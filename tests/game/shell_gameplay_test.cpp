// What the shell adds to the gameplay scene, as the game builds it: the tutorial counts what the
// player gets and carries, the pause menu's settings close before the pause does, and the screens
// of play stay readable (the map closes by its X, the cursor button leaves the task line clear).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/level_events.h"
#include "core/player_event_handler.h"
#include "game/scenes/scenes.h"
#include "inventory/close_button.h"
#include "inventory/inventory_controller.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/device/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "player/movement/mouse_look.h"
#include "player/movement/player_input_handler.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_model_handler.h"
#include "progression/player_teleport.h"
#include "shell/settings_screen.h"
#include "shell/tutorial_manager.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

class ShellGameplayTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    InputFeed::Reset();
    InputDriver::Ensure();
    RegisterScenes();
    SceneManager::LoadNow(scene(), *SceneManager::Get("Gameplay"));
    Step(10, kDt);
  }
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }
  void Tap(KeyCode key) {
    InputFeed::Key(key, true);
    Step(1, kDt);
    InputFeed::Key(key, false);
    Step(1, kDt);
  }
};

TEST_F(ShellGameplayTest, TheTutorialCountsWhatThePlayerGetsAndWhatHeAlreadyCarries) {
  LevelModel_Handler* tutorial = LevelModel_Handler::instance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->m_LevelNumber, 0);
  ASSERT_EQ(tutorial->levelTaskCount, 0) << "pick up the axe";
  InventoryController* inventory = InventoryController::Instance();
  int added = 0;
  // Wood chopped before its task; then an axe made at the bench rather than taken from the camp.
  ASSERT_TRUE(inventory->AddItemToCollection("Wood", 2, "Inventory", added));
  LevelEvents::Report(LevelEvents::Kind::Gather, "Wood", 2);
  Step(2, kDt);
  EXPECT_EQ(tutorial->levelTaskCount, 0) << "wood is not the axe";
  ASSERT_TRUE(inventory->AddItemToCollection("Axe", 1, "Inventory", added));
  LevelEvents::Report(LevelEvents::Kind::Craft, "Axe", 1);
  Step(2, kDt);
  EXPECT_GE(tutorial->levelTaskCount, 2) << "the crafted axe counts, and the wood he carries counts for its task";
  const TutorialManager* hints = TutorialManager::instance();
  ASSERT_NE(hints, nullptr);
  StepSeconds(7, kDt);
  EXPECT_NE(hints->shownHint().find("golden trail"), std::string::npos) << hints->shownHint();
}

// Down, the player reads the death panel and its countdown: the tutorial's hint and dialogue
// step aside, and the hint comes back when he is up again.
TEST_F(ShellGameplayTest, TheTutorialStepsAsideWhileThePlayerIsDown) {
  const TutorialManager* hints = TutorialManager::instance();
  ASSERT_NE(hints, nullptr);
  StepSeconds(1, kDt);
  ASSERT_TRUE(hints->anyHintShown());
  PlayerEventHandler* player = GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  player->Health.Set(0);
  Step(3, kDt);
  EXPECT_FALSE(hints->anyHintShown()) << hints->shownHint();
  for (DialougeManager* talk : scene().FindObjectsOfType<DialougeManager>()) EXPECT_FALSE(talk->anyOpen());
  player->Health.Set(100);
  Step(3, kDt);
  EXPECT_TRUE(hints->anyHintShown());
}

TEST_F(ShellGameplayTest, ThePauseMenusSettingsCloseBeforeThePause) {
  GameplayScript_Handler* flow = GameplayScript_Handler::gsh();
  ASSERT_NE(flow, nullptr);
  // Made when first opened, where they stood among the level canvas's children when built whole.
  EXPECT_EQ(scene().FindObjectOfType<SettingsScreen>(true), nullptr);
  Transform* canvas = scene().Find("Level Canvas")->transform();
  // Something shown over play later stays over the settings, as when they were built with the scene.
  RectTransform::Of(Create("Shown Later", canvas));
  auto Children = [canvas] {
    std::vector<std::string> names;
    for (int i = 0; i < canvas->childCount(); ++i) names.push_back(canvas->GetChild(i)->gameObject()->name());
    return names;
  };
  std::vector<std::string> expected = Children();
  auto place = std::find(expected.begin(), expected.end(), "Settings Place");
  ASSERT_NE(place, expected.end());
  *place = "Settings";

  Tap(KeyCode::Escape);
  ASSERT_TRUE(flow->paused());
  Tap(KeyCode::S);
  SettingsScreen* settings = scene().FindObjectOfType<SettingsScreen>(true);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isOpen());
  EXPECT_EQ(settings->transform()->parent(), canvas);
  EXPECT_EQ(Children(), expected) << "the settings took their place; nothing else moved";
  Tap(KeyCode::Escape);
  EXPECT_FALSE(settings->isOpen());
  EXPECT_TRUE(flow->paused()) << "the Esc that closed the settings did not also resume";
  Tap(KeyCode::S);
  EXPECT_TRUE(settings->isOpen()) << "opened again, the same screen";
  EXPECT_EQ(scene().FindObjectsOfType<SettingsScreen>(true).size(), 1u);
  Tap(KeyCode::Escape);
  Tap(KeyCode::Escape);
  EXPECT_FALSE(flow->paused());
}

TEST_F(ShellGameplayTest, TheTeleportMapClosesByItsX) {
  PlayerTeleport* teleport = scene().FindObjectOfType<PlayerTeleport>();
  ASSERT_NE(teleport, nullptr);
  teleport->OpenMap();
  ASSERT_TRUE(teleport->teleportMap->activeSelf());
  Transform* x = nullptr;
  for (Button* b : teleport->teleportMap->GetComponentsInChildren<Button>(true))
    if (b->gameObject()->name() == CloseButton::kName) x = b->transform();
  ASSERT_NE(x, nullptr) << "the map has a close button";
  x->gameObject()->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(teleport->teleportMap->activeSelf());
}

TEST_F(ShellGameplayTest, TheCursorButtonLeavesTheTaskLineClearWhenPaused) {
  Tap(KeyCode::Escape);
  ASSERT_TRUE(GameplayScript_Handler::gsh()->paused());
  MouseLook* look = scene().FindObjectOfType<MouseLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_FALSE(look->lockButtonShown()) << "the pause panel has its own buttons; Resume locks the cursor";
  // Wherever the cursor is free outside the pause (a level's panels), the button stays off the line.
  GameObject* line = scene().Find("Current Task");
  ASSERT_NE(line, nullptr);
  const Rect task = RectTransform::Of(line)->screenRect();  // pixels, origin bottom left
  const Rect lock = MouseLook::LockButtonRect();            // pixels, origin top left
  const float lockBottom = static_cast<float>(Screen::height()) - lock.y - lock.height;
  EXPECT_TRUE(lockBottom + lock.height <= task.y || lockBottom >= task.y + task.height)
      << "the button (" << lockBottom << ".." << lockBottom + lock.height << ") covers the task line (" << task.y
      << ".." << task.y + task.height << ")";
}

}  // namespace
}  // namespace Thornvale
