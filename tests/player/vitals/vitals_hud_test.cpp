// The player's HUD built as user-interface objects: what it shows follows the player's hub.
#include <vector>

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "inventory/message_displayer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/vitals/damage_gui.h"
#include "player/vitals/hud_builder.h"
#include "player/vitals/player_vitals.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Builds a HUD for one player while another hub exists beside it, and keeps the meters still so
// that only a test changes them.
class HudBuilderTest : public Testing::EngineTest {
 protected:
  HudBuilderTest() {
    // Tests aim at and measure pixels, so the screen size is fixed.
    Canvas::SetScreenSize({1280, 720});
    // A decoy first, so a HUD that looked the player up by itself would show the wrong one.
    decoy = Create("Decoy")->AddComponent<PlayerEventHandler>();
    GameObject* p = Create("Player");
    player = p->AddComponent<PlayerEventHandler>();
    PlayerVitals* vitals = p->AddComponent<PlayerVitals>();
    // Without regeneration, thirst or hunger at work, the values stay exact however many frames
    // are stepped.
    vitals->m_HealthRegeneration.m_Enabled = false;
    vitals->m_ThirstDepletion.m_DepletionRate = vitals->m_HungerDepletion.m_DepletionRate = 0;
    // Set before the HUD is built, so it has to read the current values at the start and not just
    // wait for changes.
    player->Thirst.Set(80);
    player->Defense.Set(7);

    events = Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    hud = BuildPlayerHud(canvas->transform(), player);
    Step();
  }
  // A negative delta is damage. Returns whether the hub accepted the change; `from` is the point
  // the hit came from.
  bool Hit(float delta, Vector3 from = {}) {
    HealthEventData d(delta, nullptr, from);
    return player->ChangeHealth.Try(d);
  }

  PlayerEventHandler* decoy = nullptr;
  PlayerEventHandler* player = nullptr;
  EventSystem* events = nullptr;
  PlayerHud hud;
};

TEST_F(HudBuilderTest, BarsAndDefenseFollowTheHubFromTheStart) {
  // The decoy really is the one a global lookup finds, otherwise the test would prove nothing
  // about whose hub is shown.
  ASSERT_EQ(GameController::LocalPlayer(), decoy);
  EXPECT_FLOAT_EQ(hud.thirstBar->fillAmount(), 0.8f);
  EXPECT_EQ(hud.thirstValue->text(), "80") << "each bar shows its value as a number";
  EXPECT_EQ(hud.defenseText->text(), "7%");

  // Defense 7 leaves 0.93 of the damage and a further 0.9 applies: 41.85 is lost and 58.15 remains
  // of 100, shown as a fill of 0.5815 and the number 58.
  ASSERT_TRUE(Hit(-50));  // 50 × 0.93 × 0.9
  player->Stamina.Set(25);
  player->Hunger.Set(10);
  // Changed after the hit, so the damage above is still worked out with 7.
  player->Defense.Set(12);
  decoy->Health.Set(5);
  EXPECT_NEAR(hud.healthBar->fillAmount(), 0.5815f, 1e-5f);
  EXPECT_FLOAT_EQ(hud.staminaBar->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(hud.hungerBar->fillAmount(), 0.1f);
  EXPECT_FLOAT_EQ(hud.thirstBar->fillAmount(), 0.8f);
  EXPECT_EQ(hud.defenseText->text(), "12%");
  EXPECT_EQ(hud.healthValue->text(), "58");
  EXPECT_EQ(hud.staminaValue->text(), "25");
  EXPECT_EQ(hud.hungerValue->text(), "10");
  // Rounded to whole numbers, and a meter not quite empty never reads as empty.
  player->Hunger.Set(0.3f);
  // Plain rounding would show 0 for 0.3; only a true zero may read as "0".
  EXPECT_EQ(hud.hungerValue->text(), "1");
  player->Hunger.Set(0);
  EXPECT_EQ(hud.hungerValue->text(), "0");
}

TEST_F(HudBuilderTest, TheUIScaleGrowsBarsAndMessagesWhichStayInOrder) {
  // The scale is shared by all canvases, so it is put back to 1 as soon as the larger HUD is
  // built. The first HUD keeps its size and serves as the measure.
  Canvas::SetUIScale(1.25f);
  GameObject* canvas = Create("Larger Canvas");
  canvas->AddComponent<Canvas>();
  PlayerHud larger = BuildPlayerHud(canvas->transform(), player);
  Canvas::SetUIScale(1);
  larger.messages->PushMessage("Picked up Wood x 5");
  Step();
  const Rect bar = RectTransform::Of(hud.healthBar->gameObject())->screenRect();
  const Rect big = RectTransform::Of(larger.healthBar->gameObject())->screenRect();
  EXPECT_NEAR(big.width, bar.width * 1.25f, 0.5f);
  EXPECT_NEAR(big.height, bar.height * 1.25f, 0.5f);
  EXPECT_NEAR(big.x, bar.x, 0.5f) << "grown from the bottom left corner";
  const Rect defense = RectTransform::Of(larger.defenseText->gameObject())->screenRect();
  const Rect line = larger.messages->Lines().at(0)->rectTransform()->screenRect();
  // Screen y grows upward, so a larger y than another's yMax means lying wholly above it.
  EXPECT_GT(defense.y, big.yMax()) << "the defense above the bars";
  EXPECT_GT(line.y, defense.yMax()) << "the messages above the defense";
}

TEST_F(HudBuilderTest, HitsBleedAndPointWhileTheHudLetsThePointerThrough) {
  // The hit comes from +x while the player looks along +z, so it lies to his right and the arrow
  // sits at positive x.
  Hit(-10, {5, 0, 0});
  player->LookDirection.Set({0, 0, 1});
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(hud.bloodOverlay->alpha(), 0.4f);
  EXPECT_FLOAT_EQ(hud.hitArrow->alpha(), 1.f);
  EXPECT_NEAR(RectTransform::Of(hud.hitArrow->gameObject())->localPosition().x, 128.f, 1e-3f);
  // The middle of the 1280 × 720 screen. The overlay and the arrow are both showing here, yet
  // neither may catch the pointer.
  EXPECT_TRUE(events->RaycastAll({640, 360}).empty());
  EXPECT_TRUE(events->RaycastAll({60, 40}).empty());  // over the bars
}

TEST_F(HudBuilderTest, MessagesStackAboveTheBarsNewestLowest) {
  hud.messages->PushMessage("Picked up Wood x3");
  hud.messages->PushMessage("Picked up Stone x1");
  Step();
  std::vector<Text*> lines = hud.messages->Lines();
  ASSERT_EQ(lines.size(), 2u);
  const Rect first = lines[0]->rectTransform()->screenRect();
  const Rect second = lines[1]->rectTransform()->screenRect();
  const Rect bars = RectTransform::Of(hud.healthBar->gameObject())->screenRect();
  // Lines() gives the older message first, and it has been pushed up by the newer one.
  EXPECT_GT(first.y, second.y);
  EXPECT_GT(second.y, bars.yMax());
  EXPECT_GT(first.width, 300.f);  // a whole line wide, not a wrapped column
  // Long enough for both messages to run out and be taken off the list.
  StepSeconds(5.f);
  EXPECT_TRUE(hud.messages->Lines().empty());
}

}  // namespace
}  // namespace Thornvale
