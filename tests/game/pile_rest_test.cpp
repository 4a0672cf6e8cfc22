// Tools lying in the world as the player sees them come to rest: on their side, never balanced
// on the end of the handle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game_controller.h"
#include "game/scenes/scenes.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "player/interaction/item_pickup.h"
#include "player/movement/player_input_handler.h"
#include "tests/game/small_forest.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

class PileRestTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    InputDriver::Ensure();
    Testing::UseSmallForest();
    RegisterScenes();
    SceneManager::LoadNow(scene(), *SceneManager::Get("Gameplay"));
    Step(10, kDt);
  }
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }
  // Piles of `tool` lying in the scene now.
  std::vector<ItemPickup*> Piles(const std::string& tool) {
    std::vector<ItemPickup*> out;
    for (ItemPickup* pile : scene().FindObjectsOfType<ItemPickup>())
      if (pile->ItemToAdd && pile->ItemToAdd->Name() == tool) out.push_back(pile);
    return out;
  }
  // The tool's handle runs along its model's up; standing, it points (almost) straight up or down.
  static bool Standing(ItemPickup* pile) {
    Transform* model = pile->transform()->Find("Model");
    return model && std::fabs(model->TransformDirection(Vector3::up()).y) > 0.7f;
  }
};

TEST_F(PileRestTest, AToolLaidDownComesToRestOnItsSide) {
  // The camp's own pickaxe, set down as the world is made.
  StepSeconds(2, kDt);
  std::vector<ItemPickup*> camp = Piles("Pickaxe");
  ASSERT_FALSE(camp.empty());
  for (ItemPickup* pile : camp) EXPECT_FALSE(Standing(pile)) << "the camp's pickaxe stands on its handle";
  for (ItemPickup* pile : camp) pile->gameObject()->SetActive(false);

  for (const char* tool : {"Pickaxe", "Axe", "Hammer", "Torch", "Machete", "Bone Club"}) {
    SCOPED_TRACE(tool);
    ItemDataPtr data = GameController::ItemDatabase()->FindItem(tool);
    ASSERT_TRUE(data && data->WorldObject());
    // Set down unturned and let go, as the world places its piles: it settles on its side.
    GameObject* laid = scene().Instantiate(*data->WorldObject(), GameController::LocalPlayer()->transform()->position() +
                                                                     Vector3{2, 0.5f, 2});
    StepSeconds(2.5f, kDt);
    EXPECT_FALSE(Standing(laid->GetComponent<ItemPickup>())) << "laid down, it stood up on its handle";
    laid->SetActive(false);
  }
}

}  // namespace
}  // namespace Thornvale
