// The main menu as the game builds it: what its panels tell the player matches what the menu's
// own screens offer.
#include <gtest/gtest.h>

#include <string>

#include "game/scenes/scenes.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/text.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

class MenuSceneTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    InputFeed::Reset();
    InputDriver::Ensure();
    RegisterScenes();
    SceneManager::LoadNow(scene(), *SceneManager::Get("MainMenu"));
    Step(5, kDt);
  }
  void TearDown() override { InputFeed::Reset(); }
  // Every text under the object named `name`, inactive ones too, one per line.
  std::string TextsUnder(const char* name) {
    GameObject* root = nullptr;
    for (GameObject* top : scene().rootObjects())
      if (Transform* t = top->name() == name ? top->transform() : top->transform()->FindDeep(name)) root = t->gameObject();
    if (!root) return {};
    std::string all;
    for (Text* t : root->GetComponentsInChildren<Text>(true)) all += t->text() + "\n";
    return all;
  }
};

// Out of energy, the panel sends the player to the shop: it must name what the shop really has
// for energy (a video), not a purchase the shop does not sell.
TEST_F(MenuSceneTest, TheOutOfEnergyPanelNamesTheShopsOwnEnergyOffer) {
  const std::string offer = TextsUnder("Energy Video");
  ASSERT_FALSE(offer.empty()) << "the shop's energy button";
  const std::string label = offer.substr(0, offer.find('\n'));
  const std::string panel = TextsUnder("Info Panel");
  ASSERT_FALSE(panel.empty());
  EXPECT_NE(panel.find(label), std::string::npos) << panel;
}

}  // namespace
}  // namespace Thornvale
