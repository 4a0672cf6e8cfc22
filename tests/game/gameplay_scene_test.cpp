// The gameplay scene as the game builds it: it loads cleanly, every service the survival core
// looks up is in place, and the terrain's pines can be chopped for wood with an axe from the hotbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "game/scenes/scenes.h"
#include "inventory/inventory_controller.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/math/mathf.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/scene/transform.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/interaction/item_pickup.h"
#include "player/movement/player_input_handler.h"
#include "foliage/foliage_painter.h"
#include "player/interaction/mineable_object.h"
#include "tests/game/small_forest.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

// The choppable pine nearest the player (the foliage's colliders stand on the pines around him).
MineableObject* NearestPine(const PlayerEventHandler& player) {
  MineableObject* nearest = nullptr;
  const Vector3 at = player.transform()->position();
  for (MineableTree* tree : player.scene()->FindObjectsOfType<MineableTree>())
    if (tree->Health() > 0 && (!nearest || Vector3::Distance(tree->transform()->position(), at) <
                                               Vector3::Distance(nearest->transform()->position(), at)))
      nearest = tree;
  return nearest;
}

class GameplaySceneTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    Testing::LoadSmallGameplay(scene());
    Step(10, kDt);
  }
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }
};

TEST_F(GameplaySceneTest, LoadsWithEveryServiceInPlaceAndNoErrors) {
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  PlayerEventHandler* player = GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_NE(GameController::WorldCamera(), nullptr);
  EXPECT_NE(GameController::Audio(), nullptr);
  EXPECT_NE(GameController::ItemDatabase(), nullptr);
  EXPECT_NE(GameController::SurfaceDatabase(), nullptr);
  auto* forest = scene().FindObjectOfType<FoliagePainter>();
  ASSERT_NE(forest, nullptr);
  EXPECT_GT(forest->data()->TreeCount(), 500) << "the world's pines come from its foliage file";
  EXPECT_NE(InventoryController::Instance(), nullptr);
  EXPECT_EQ(player->Health.Get(), 100) << "the player starts on the ground, unhurt";
}

// Every labelled button of the scene stays readable in every state it can show: the background
// tint a state gives it and the label keep a contrast ratio of at least 3 (the ratio of the
// lighter colour's relative luminance + 0.05 to the darker's, as for large text).
TEST_F(GameplaySceneTest, EveryButtonLabelStaysReadableUnderThePointer) {
  const auto luminance = [](Color c) {
    const auto channel = [](float v) {
      return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
  };
  int checked = 0;
  for (Button* button : scene().FindObjectsOfType<Button>(true)) {
    Text* label = button->GetComponentInChildren<Text>(true);
    if (!button->targetGraphic || !label || label->text().empty()) continue;
    const ColorBlock& c = button->colors;
    const std::pair<const char*, Color> states[] = {{"normal", c.normalColor},
                                                    {"highlighted", c.highlightedColor},
                                                    {"pressed", c.pressedColor},
                                                    {"selected", c.selectedColor}};
    for (const auto& [state, tint] : states) {
      const float a = luminance(tint * c.colorMultiplier), b = luminance(label->color);
      const float ratio = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
      EXPECT_GE(ratio, 3.f) << "\"" << label->text() << "\" is hard to read when " << state;
    }
    ++checked;
  }
  EXPECT_GT(checked, 3) << "the scene's buttons were found";
}

// Things lying on the ground are walked over: they neither shove the player aside nor block him,
// and the view still finds them to pick them up.
TEST_F(GameplaySceneTest, WalkingOverAPickupDoesNotShoveThePlayer) {
  PlayerEventHandler* player = GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  Transform* body = player->transform();
  ItemPickup* axe = nullptr;
  for (ItemPickup* p : scene().FindObjectsOfType<ItemPickup>())
    if (p->ItemToAdd && p->ItemToAdd->Name() == "Axe") axe = p;
  ASSERT_NE(axe, nullptr);
  const Vector3 start = body->position(), lying = axe->transform()->position();
  ASSERT_NEAR(lying.x, start.x, 0.1f) << "the axe lies straight ahead";

  std::string error;
  ASSERT_TRUE(LoadScriptedInputFromString(R"({"events": [{"frame": 0, "hold": ["W"]}]})", error)) << error;
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    Step(1, kDt);
    widest = std::max(widest, std::fabs(body->position().x - start.x));
  }
  StopScriptedInput();
  EXPECT_LT(widest, 0.02f);
  EXPECT_GT(body->position().z, lying.z + 1.5f) << "walked on past it";
  EXPECT_LT((axe->transform()->position() - lying).magnitude(), 0.05f) << "and it stays where it lay";

  RaycastHit hit;
  const Vector3 centre = axe->GetComponent<Collider>()->bounds().center;
  ASSERT_TRUE(Physics::Raycast(centre + Vector3{0, 2, 0}, Vector3::down(), hit, 3));
  EXPECT_EQ(hit.collider->gameObject(), axe->gameObject());
}

TEST_F(GameplaySceneTest, AnAxeFromTheHotbarFellsTheNearestPineForWood) {
  InventoryController* inventory = InventoryController::Instance();
  int added = 0;
  ASSERT_TRUE(inventory->AddItemToCollection("Axe", 1, "Hotbar", added));
  InputFeed::Key(KeyCode::Alpha1, true);
  Step(1, kDt);
  InputFeed::Key(KeyCode::Alpha1, false);
  Step(60, kDt);
  PlayerEventHandler* player = GameController::LocalPlayer();
  ASSERT_TRUE(player->EquippedItem.Get());

  // Stand just south of the nearest pine's trunk, facing north (the player's start heading).
  FoliagePainter* forest = scene().FindObjectOfType<FoliagePainter>();
  const std::int64_t trees = forest->data()->TreeCount();
  player->transform()->SetPosition(Testing::NearestFoliagePine(scene(), player->transform()->position()) +
                                   Vector3{0, 0.1f, -0.8f});
  Step(30, kDt);
  // The foliage's colliders have followed him: the pine he stands at is choppable.
  MineableObject* nearest = NearestPine(*player);
  ASSERT_NE(nearest, nullptr);

  for (int swing = 0; swing < 30 && nearest->Health() > 0; ++swing) {
    InputFeed::MouseButton(0, true);
    Step(2, kDt);
    InputFeed::MouseButton(0, false);
    Step(50, kDt);
  }
  EXPECT_LE(nearest->Health(), 0);
  EXPECT_GE(inventory->GetItemCount("Wood"), 10);
  EXPECT_EQ(forest->data()->TreeCount(), trees - 1) << "the felled pine is gone from the foliage";
}

// The camp rings the start. Walking off from the start in any direction, a player either gets
// out of the camp or is stopped by something he sees in his way at knee height: no gap he looks
// through, walks into and sticks in.
TEST_F(GameplaySceneTest, WalkingOffFromTheStartNoGapOfTheCampHoldsThePlayer) {
  PlayerEventHandler* player = GameController::LocalPlayer();
  Transform* body = player->transform();
  const Vector3 start = body->position();
  const LayerMask mask = LayerMask::kDefaultRaycastLayers & ~(1u << LayerMask::Player);
  constexpr float kOut = 4.f;  // past the ring of the camp
  constexpr int kStep = 15;    // degrees between walks, three frames of turning
  for (int degrees = 0; degrees < 360; degrees += kStep) {
    body->SetPosition(start);
    Step(2, kDt);
    Vector3 way = body->forward();
    way.y = 0;
    way = way.normalized();
    InputFeed::Key(KeyCode::W, true);
    Step(120, kDt);
    InputFeed::Key(KeyCode::W, false);
    Step(2, kDt);
    Vector3 went = body->position() - start;
    went.y = 0;
    if (went.magnitude() < kOut) {
      // Stopped inside the ring: it must be by something the player saw ahead.
      RaycastHit seen;
      EXPECT_TRUE(Physics::Raycast(start + Vector3{0, 0.3f, 0}, way, seen, kOut, mask, QueryTriggerInteraction::Ignore) &&
                  !dynamic_cast<TerrainCollider*>(seen.collider))
          << "walking " << degrees << " degrees left of north, the player sticks in a gap " << went.magnitude()
          << " m out with open ground ahead";
    }
    InputFeed::SetAxisOverride("Mouse X", -1.f);
    Step(kStep / 5, kDt);
    InputFeed::ClearAxisOverride("Mouse X");
  }
}

}  // namespace
}  // namespace Thornvale
