// The open inventory as the game lays it out on the screens players have: the tutorial's hint
// about dragging, the crafting list and its queue, the vitals and the hotbar each keep their own
// place and cover nothing of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenes/scenes.h"
#include "inventory/inventory_controller.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "player/movement/player_input_handler.h"
#include "tests/game/small_forest.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

class InventoryLayoutTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    Canvas::ResetScreenSize();
    Canvas::SetUIScale(1);
  }
  void OpenInventoryOn(Vector2 screen, float uiScale) {
    Canvas::SetScreenSize(screen);
    Canvas::SetUIScale(uiScale);
    Testing::LoadSmallGameplay(scene());
    Step(10, kDt);
    InputFeed::Key(KeyCode::Tab, true);
    Step(1, kDt);
    InputFeed::Key(KeyCode::Tab, false);
    Step(5, kDt);
  }
  // The screen rectangle of the active object named `name` (searched depth first), if shown.
  bool Shown(const char* name, Rect& out) {
    for (GameObject* top : scene().rootObjects()) {
      Transform* t = top->name() == name ? top->transform() : top->transform()->FindDeep(name);
      if (t && t->gameObject()->activeInHierarchy()) {
        out = RectTransform::Of(t->gameObject())->screenRect();
        return true;
      }
    }
    return false;
  }
};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
         std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height));
}

TEST_F(InventoryLayoutTest, TheDragHintAndTheCraftingQueueCoverNothingOnAnyScreen) {
  struct Screen {
    Vector2 size;
    float uiScale;
  };
  for (const Screen s : {Screen{{1280, 720}, 1}, Screen{{1280, 720}, 1.25f}, Screen{{1024, 768}, 1},
                         Screen{{1024, 768}, 1.25f}, Screen{{1280, 1024}, 1.25f}, Screen{{2400, 1080}, 1.25f},
                         Screen{{1280, 800}, 0.75f}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.size.x)) + "x" + std::to_string(static_cast<int>(s.size.y)) +
                 " at UI scale " + std::to_string(s.uiScale));
    OpenInventoryOn(s.size, s.uiScale);
    ASSERT_TRUE(InventoryController::Instance() && !InventoryController::Instance()->IsClosed());
    Rect hint;
    ASSERT_TRUE(Shown("First Loot Hint", hint)) << "the tutorial's hint shows with the open inventory";
    for (const char* other : {"Defense", "Vitals", "Hotbar", "Inventory", "Equipment", "Crafting"}) {
      Rect r;
      ASSERT_TRUE(Shown(other, r)) << other;
      EXPECT_FALSE(Overlap(hint, r)) << "the hint " << Describe(hint) << " covers " << other << " " << Describe(r);
    }
    Rect recipes, queue;
    ASSERT_TRUE(Shown("Recipes", recipes));
    ASSERT_TRUE(Shown("Queue Title", queue));
    // Rows are cut at the list's lower edge; that edge keeps clear of the queue's title below it.
    EXPECT_GE(recipes.y - (queue.y + queue.height), 8.f)
        << "the recipe list " << Describe(recipes) << " runs into the queue's title " << Describe(queue);
  }
}

}  // namespace
}  // namespace Thornvale
