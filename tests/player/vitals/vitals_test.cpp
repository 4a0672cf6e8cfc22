/*
 * Drives the vitals of the player and of creatures through their event handlers and checks the
 * meters, sounds, animation and HUD that follow. A health change enters through ChangeHealth.Try;
 * for the player it is scaled by Defense, listeners receive the scaled delta, and damage then
 * loses a tenth to resistance before it reaches Health. The base fixture starts with regeneration
 * and depletion off, so a test switches on just what it studies. Derived fixtures add a damage HUD
 * and food. Time moves through Step and StepSeconds, so pauses, ticks and fades show up only after
 * enough stepping.
 */
#include <memory>
#include <vector>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/vitals/damage_gui.h"
#include "player/vitals/hitbox.h"
#include "player/vitals/player_vitals.h"
#include "player/vitals/vitals_gui.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Builds a short constant signal. What matters is the name, since the tests count and look up
// played sounds by it.
AudioClipRef Clip(const char* name) {
  std::vector<float> samples(50, 0.1f);
  return AudioClip::Create(name, samples, 1, 1000);
}

// Base fixture with one player whose breathing, fall and hurt sounds have distinct clips, so each
// can be counted apart. Accepted health changes are recorded in seen.
class VitalsTest : public Testing::EngineTest {
 protected:
  VitalsTest() {
    audio = AudioSystem::Instance();
    // Reuses an audio system that is already running and otherwise adds a headless one, so plays
    // can be counted without a sound device.
    if (!audio) audio = engine().AddSystem(AudioSystem::CreateHeadless());
    GameObject* gc = Create("Game Controller");
    gc->AddComponent<GameController>();
    gc->AddComponent<AudioUtils>();

    GameObject* p = Create("Player");
    player = p->AddComponent<PlayerEventHandler>();
    vitals = p->AddComponent<PlayerVitals>();
    vitals->m_AudioSource = p->AddComponent<AudioSource>();
    vitals->m_BreathingHeavyAudio.m_Sounds = {Clip("breath")};
    vitals->m_FallDamageAudio.m_Sounds = {Clip("fall")};
    vitals->m_HurtAudio.m_Sounds = {Clip("hurt")};
    // Keep the meters from moving unless a test asks for it.
    vitals->m_ThirstDepletion.m_DepletionRate = vitals->m_HungerDepletion.m_DepletionRate = 0;
    vitals->m_HealthRegeneration.m_Enabled = false;
    player->ChangeHealth.AddListener(Callback<void(HealthEventData&)>(p, [this](HealthEventData& d) { seen.push_back(d.Delta); }));
    Step();
  }
  // Returns false when the change is refused, in which case nothing is added to seen. The hit
  // point matters to the HUD's arrow.
  bool Change(float delta, Vector3 hitPoint = {}) {
    HealthEventData d(delta, nullptr, hitPoint);
    return player->ChangeHealth.Try(d);
  }
  // A creature with the default resistance of 0.1.
  EntityEventHandler* Creature(float health) {
    GameObject* c = Create("Wolf");
    auto* hub = c->AddComponent<EntityEventHandler>();
    c->AddComponent<AnimalVitals>()->m_HealthRegeneration.m_Enabled = false;
    // Set directly rather than through ChangeHealth, so neither resistance nor listeners play a
    // part in the starting value.
    hub->Health.Set(health);
    return hub;
  }

  AudioSystem* audio = nullptr;
  PlayerEventHandler* player = nullptr;
  PlayerVitals* vitals = nullptr;
  std::vector<float> seen;
};

TEST_F(VitalsTest, DefenseScalesEveryChangeAndListenersSeeTheScaledDelta) {
  player->Defense.Set(20);
  ASSERT_TRUE(Change(-10));
  EXPECT_FLOAT_EQ(seen.back(), -8.f);
  // 10 scaled by defense 20 is 8, and resistance leaves 8 * 0.9 = 7.2, so 100 - 7.2 = 92.8.
  EXPECT_FLOAT_EQ(player->Health.Get(), 92.8f);  // and the resistance of 0.1 on top
  player->Health.Set(50);
  ASSERT_TRUE(Change(10));
  EXPECT_FLOAT_EQ(seen.back(), 8.f);
  EXPECT_FLOAT_EQ(player->Health.Get(), 58.f);  // healing is not resisted
}

// The scale stops at zero. Unclamped, defense 150 would give a factor of -0.5 and turn a hit of
// -10 into +5 health, and food into damage.
TEST_F(VitalsTest, DefenseAtOrPastOneHundredNeitherHealsOnHitsNorHurtsOnFood) {
  struct Case {
    int defense;
    float delta;
  } cases[] = {{100, -10}, {100, 10}, {150, -10}, {150, 10}, {400, -50}};
  for (auto& c : cases) {
    // Starting at half health leaves room for a wrong result in either direction to show.
    player->Health.Set(50);
    player->Defense.Set(c.defense);
    Change(c.delta);
    EXPECT_FLOAT_EQ(player->Health.Get(), 50.f) << c.defense << " " << c.delta;
    EXPECT_FLOAT_EQ(seen.back(), 0.f);
  }
}

TEST_F(VitalsTest, TheDeadStayDeadAndFullHealthTakesNoHealing) {
  EXPECT_FALSE(Change(5));
  // The refusal comes before listeners are told, so the HUD and sounds do not react to a change
  // that never happens.
  EXPECT_TRUE(seen.empty());
  player->Health.Set(0);
  EXPECT_FALSE(Change(20));
  EXPECT_FALSE(Change(-20));
  EXPECT_EQ(player->Health.Get(), 0.f);
}

TEST_F(VitalsTest, ACreatureKilledOutrightPausesItsRegeneration) {
  EntityEventHandler* wolf = Creature(30);
  Step();
  HealthEventData bite(-50);
  // The bite costs 50 * 0.9 = 45, more than the 30 available, and health stops at 0.
  ASSERT_TRUE(wolf->ChangeHealth.Try(bite));
  EXPECT_EQ(wolf->Health.Get(), 0.f);
  auto* v = wolf->GetComponent<AnimalVitals>();
  // The pause is set even by a killing blow and even though Creature switched regeneration off, so
  // it can be read straight from the field.
  EXPECT_FLOAT_EQ(v->m_HealthRegeneration.m_NextRegenTime, Time::time() + 2);
}

TEST_F(VitalsTest, HealthRegeneratesAfterThePause) {
  vitals->m_HealthRegeneration.m_Enabled = true;
  player->Health.Set(100);
  Change(-50);  // 45 after resistance: 55 left
  StepSeconds(1.f);
  EXPECT_FLOAT_EQ(player->Health.Get(), 55.f);
  StepSeconds(1.5f);  // 2 s pause, then 10 per second
  // 2.5 s have passed since the hit, which leaves about 0.5 s of healing at 10 per second: 55 + 5.
  // The tolerance covers a frame more or less.
  EXPECT_NEAR(player->Health.Get(), 60.f, 0.25f);
}

TEST_F(VitalsTest, RunningDrainsStaminaAndBreathingHeavyRepeatsEveryElevenSeconds) {
  player->Stamina.Set(0);
  // Running cannot begin on empty stamina, though a run already under way goes on at 0, as the
  // long step below shows.
  EXPECT_FALSE(player->Run.TryStart());
  player->Stamina.Set(30);
  ASSERT_TRUE(player->Run.TryStart());
  StepSeconds(0.5f);
  // Half a second costs 15, a drain of 30 per second, so the remaining 15 are gone half a second
  // later.
  EXPECT_NEAR(player->Stamina.Get(), 15.f, 0.7f);
  StepSeconds(25.f);  // still running, stamina flat at 0
  EXPECT_EQ(player->Stamina.Get(), 0.f);
  EXPECT_EQ(audio->CountPlayed("breath"), 2);  // at about 11 s and 22 s
  auto breaths = audio->Played("breath");
  EXPECT_NEAR(breaths[1]->startTime - breaths[0]->startTime, 11.0, 0.05);
  EXPECT_FALSE(breaths[0]->positional);

  player->Run.ForceStop();
  StepSeconds(2.1f);  // the pause, then regeneration
  EXPECT_GT(player->Stamina.Get(), 0.f);
}

TEST_F(VitalsTest, JumpingCostsStaminaAndSleepRestoresHealth) {
  player->Jump.ForceStart();
  EXPECT_EQ(player->Stamina.Get(), 85.f);
  player->Health.Set(40);
  // Without defense the +100 would fill health to 100 and hide the scaling; at 50 the result is 40
  // + 50 = 90. Resistance does not touch healing.
  player->Defense.Set(50);
  player->Sleep.ForceStart();
  player->Sleep.ForceStop();
  EXPECT_EQ(player->Health.Get(), 90.f);  // +100 scaled by defense to +50
}

TEST_F(VitalsTest, AnEmptyMeterCostsHealthInTicks) {
  vitals->m_HungerDepletion.m_DepletionRate = 1;
  player->Hunger.Set(0.5f);
  player->Defense.Set(50);
  StepSeconds(4.f);  // empty after 0.5 s; the first tick at once, since the last was at 0
  // One tick of 3, halved by defense and cut by resistance, is 3 * 0.5 * 0.9 = 1.35, leaving
  // 98.65. The second tick below brings it to 97.3.
  EXPECT_FLOAT_EQ(player->Health.Get(), 100 - 3 * 0.5f * 0.9f);
  StepSeconds(3.1f);
  EXPECT_FLOAT_EQ(player->Health.Get(), 100 - 2 * 3 * 0.5f * 0.9f);
  // Ticks go through defense like hits, so full defense reduces starvation to nothing.
  player->Defense.Set(100);
  const float before = player->Health.Get();
  StepSeconds(7.f);
  EXPECT_FLOAT_EQ(player->Health.Get(), before);
  // A consumed drink above 100 is brought back to the cap by the depleter.
  player->Thirst.Set(130);
  // The thirst rate is 0 in this fixture, so the cap is applied even when nothing is being
  // depleted.
  Step();
  EXPECT_EQ(player->Thirst.Get(), 100.f);
}

TEST_F(VitalsTest, FallsHurtFromTheMinimumSpeed) {
  player->Land.Send(3.9f);
  EXPECT_EQ(player->Health.Get(), 100.f);
  EXPECT_EQ(audio->CountPlayed("fall"), 0);
  player->Land.Send(4.f);
  // The cost is 100 * speed / 15, counted from zero speed, so the slowest harmful fall already
  // costs about 26.7.
  EXPECT_FLOAT_EQ(seen.back(), -100 * 4 / 15.f);
  EXPECT_EQ(audio->CountPlayed("fall"), 1);
  player->Land.Send(30.f);
  // Speeds past the maximum are not capped: 30 / 15 doubles the 100.
  EXPECT_FLOAT_EQ(seen.back(), -200.f);
  EXPECT_EQ(player->Health.Get(), 0.f);

  // A maximum of 0 does not divide by zero.
  EntityEventHandler* wolf = Creature(100);
  wolf->GetComponent<AnimalVitals>()->m_MaxFallSpeed = 0;
  wolf->Land.Send(5.f);
  // A maximum of 0 counts as a full fall: 100, less the tenth for resistance, leaves 10 health.
  EXPECT_FLOAT_EQ(wolf->Health.Get(), 10.f);

  // Counted from the minimum, the cost starts at nothing and reaches 100 at the maximum.
  vitals->m_FallDamageFromMinSpeed = true;
  vitals->m_MinFallSpeed = 8;
  vitals->m_MaxFallSpeed = 28;
  // The cost is 100 * (speed - 8) / (28 - 8): 13 gives 5 / 20, so -25, and 38 gives 30 / 20, so
  // -150.
  for (auto [speed, delta] : {std::pair{8.f, 0.f}, {13.f, -25.f}, {28.f, -100.f}, {38.f, -150.f}}) {
    // The player died in the earlier fall, and the dead refuse changes, so health must be restored
    // before each landing.
    player->Health.Set(100);
    seen.clear();
    player->Land.Send(speed);
    // A landing at exactly the minimum speed still sends a change, with a delta of zero.
    ASSERT_EQ(seen.size(), 1u) << speed;
    EXPECT_FLOAT_EQ(seen.back(), delta) << speed;
  }
}

TEST_F(VitalsTest, HurtEntitiesFlinchAndScreamAtMostOncePerInterval) {
  auto controller = std::make_shared<AnimatorController>();
  // These names must match the parameters the vitals set on a hurt entity.
  controller->AddFloat("Get Hit Amount").AddTrigger("Get Hit");
  auto* animator = player->gameObject()->AddComponent<Animator>();
  animator->SetController(controller);
  vitals->m_Animator = animator;
  Change(-20);  // -18 after resistance
  // The flinch uses the damage after resistance: 20 * 0.9 = 18, as a share of 30.
  EXPECT_FLOAT_EQ(animator->GetFloat("Get Hit Amount"), 18 / 30.f);
  EXPECT_TRUE(animator->GetBool("Get Hit"));
  // Comes in the same frame as the first hit, so it hurts without a second scream.
  Change(-5);
  EXPECT_EQ(audio->CountPlayed("hurt"), 1);
  StepSeconds(1.1f);
  Change(-5);
  EXPECT_EQ(audio->CountPlayed("hurt"), 2);
}

// --- hit boxes ---------------------------------------------------------------------------------

TEST_F(VitalsTest, HitBoxesMultiplyThenPushTheDeadBody) {
  EntityEventHandler* wolf = Creature(30);
  std::vector<float> received;
  wolf->ChangeHealth.AddListener(
      Callback<void(HealthEventData&)>(wolf, [&](HealthEventData& d) { received.push_back(d.Delta); }));
  GameObject* head = Create("Head", wolf->transform());
  head->AddComponent<SphereCollider>();
  auto* body = head->AddComponent<Rigidbody>();
  auto* box = head->AddComponent<HitBox>();
  // A hit of -20 becomes -40 for the listeners; resistance then makes it 36, enough to kill a wolf
  // with 30 health.
  box->m_DamageMultiplier = 2;
  Step();

  HealthEventData hit(-20, nullptr, {0, 0, 0}, {1, 0, 0}, 5);
  box->ReceiveDamage(hit);
  EXPECT_EQ(received, (std::vector<float>{-40}));
  EXPECT_EQ(wolf->Health.Get(), 0.f);
  // The push shows in the velocity only after a physics step, so it is read after stepping.
  Step();
  const float pushed = body->velocity().x;
  EXPECT_GT(pushed, 0.f);

  HealthEventData again(-20, nullptr, {0, 0, 0}, {1, 0, 0}, 5);
  box->ReceiveDamage(again);
  EXPECT_EQ(received.size(), 1u);  // the dead take no more damage...
  Step();
  EXPECT_GT(body->velocity().x, pushed);  // ...but the body is pushed again
}

TEST_F(VitalsTest, AHitBoxOutsideAnEntityDisablesItself) {
  GameObject* rock = Create("Rock");
  auto* box = rock->AddComponent<HitBox>();
  // The error is expected as soon as the component is added, before any step.
  EXPECT_TRUE(log.Contains("[This HitBox is not under an entity, like a player, animal, etc, it has no purpose.",
                           LogLevel::Error));
  EXPECT_FALSE(box->enabled());
  HealthEventData hit(-20);
  box->ReceiveDamage(hit);  // harmless
}

// --- HUD ---------------------------------------------------------------------------------------

class DamageHudTest : public VitalsTest {
 protected:
  // Both images start invisible, so alpha above zero comes from a fade. Looking along +z fixes
  // which way is ahead for the arrow tests.
  DamageHudTest() {
    GameObject* hud = Create("HUD");
    blood = Create("Blood", hud->transform())->AddComponent<Image>();
    GameObject* arrowGo = Create("Arrow", hud->transform());
    arrowRect = arrowGo->AddComponent<RectTransform>();
    arrow = arrowGo->AddComponent<Image>();
    blood->SetAlpha(0);
    arrow->SetAlpha(0);
    gui = hud->AddComponent<DamageGUI>();
    gui->m_BloodScreenFader.m_Image = blood;
    gui->m_IndicatorFader.m_Image = arrow;
    gui->m_IndicatorRT = arrowRect;
    player->LookDirection.Set({0, 0, 1});
    Step();
  }
  // Peak alpha of the blood overlay over the next `seconds`.
  float PeakBlood(float seconds) {
    float peak = 0;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      Step();
      peak = std::max(peak, blood->alpha());
    }
    return peak;
  }
  Image* blood = nullptr;
  Image* arrow = nullptr;
  RectTransform* arrowRect = nullptr;
  DamageGUI* gui = nullptr;
};

TEST_F(DamageHudTest, TheOverlayIsAsStrongAsTheHitFromAMinimum) {
  Change(-10);
  // A hit of 10 would give 0.1, which is raised to the minimum of 0.4. The later hit of 60 gives
  // 0.6, taken from the delta before resistance.
  EXPECT_FLOAT_EQ(PeakBlood(0.4f), 0.4f);
  EXPECT_TRUE(gui->m_BloodScreenFader.Fading());
  StepSeconds(30.f);
  EXPECT_EQ(blood->alpha(), 0.f);
  EXPECT_FALSE(gui->m_BloodScreenFader.Fading());
  Change(-60);
  EXPECT_FLOAT_EQ(PeakBlood(0.4f), 0.6f);
}

TEST_F(DamageHudTest, ASecondHitRestartsTheCycleFromTheCurrentAlpha) {
  Change(-60);
  StepSeconds(2.f);  // into the fade out
  const float now = blood->alpha();
  // These bounds make sure the second hit lands in the middle of the fade out, neither at the peak
  // nor after the end.
  ASSERT_GT(now, 0.05f);
  ASSERT_LT(now, 0.6f);
  Change(-10);  // target 0.4 (at least the minimum) from where it is
  Step();
  // One step must bring alpha nearer to 0.4; a restart from 0 could move it further away.
  EXPECT_LT(std::fabs(blood->alpha() - 0.4f), std::fabs(now - 0.4f));
  EXPECT_FLOAT_EQ(PeakBlood(0.3f), std::max(0.4f, blood->alpha()));
}

TEST_F(DamageHudTest, TheArrowPointsTowardTheHit) {
  struct Case {
    Vector3 from;
    Vector2 arrowAt;
  } cases[] = {{{5, 0, 0}, {128, 0}}, {{0, 0, -5}, {0, -128}}, {{-5, 1, 0}, {-128, 0}}, {{0, 0, 5}, {0, 128}}};
  for (auto& c : cases) {
    Change(-10, c.from);
    Step();
    EXPECT_NEAR(arrowRect->localPosition().x, c.arrowAt.x, 1e-3f) << c.from.x << "," << c.from.z;
    EXPECT_NEAR(arrowRect->localPosition().y, c.arrowAt.y, 1e-3f) << c.from.x << "," << c.from.z;
    player->Health.Set(100);
  }
}

TEST_F(DamageHudTest, DamageWithoutAPlaceShowsTheOverlayOnly) {
  player->Hunger.Set(0);
  vitals->m_HungerDepletion.m_DepletionRate = 1;
  // Long enough for a hunger tick, which costs health but carries no hit point.
  StepSeconds(3.5f);
  EXPECT_LT(player->Health.Get(), 100.f);
  EXPECT_FALSE(gui->m_IndicatorFader.Fading());
  EXPECT_EQ(arrow->alpha(), 0.f);
  EXPECT_EQ(arrowRect->localPosition(), (Vector2{0, 0}));

  ImageFader unset;
  // A fader without an image reports the error and returns instead of using the missing image.
  unset.DoFadeCycle(gui, 1);
  EXPECT_TRUE(log.Contains("[ImageFader] - The image to fade is not assigned!", LogLevel::Error));
}

TEST_F(VitalsTest, BarsAndDefenseFollowThePlayer) {
  GameObject* hud = Create("HUD");
  auto* bars = hud->AddComponent<PlayerVitalsGUI>();
  bars->m_HealthBar = Create("Health", hud->transform())->AddComponent<Image>();
  bars->m_StaminaBar = Create("Stamina", hud->transform())->AddComponent<Image>();
  bars->m_HungerBar = Create("Hunger", hud->transform())->AddComponent<Image>();
  auto* stats = hud->AddComponent<PlayerStatsGUI>();
  stats->m_DefenseText = Create("Defense", hud->transform())->AddComponent<Text>();
  Step();
  EXPECT_EQ(bars->m_HealthBar->fillAmount(), 1.f);  // untouched until the first change
  Change(-50);
  player->Stamina.Set(25);
  player->Hunger.Set(140);
  // Set after the hit on purpose: with defense 12 in place first, the hit would cost less and the
  // bar would not read 0.55. There is no step before the checks, so the HUD must follow the change
  // events themselves.
  player->Defense.Set(12);
  EXPECT_FLOAT_EQ(bars->m_HealthBar->fillAmount(), 0.55f);
  EXPECT_FLOAT_EQ(bars->m_StaminaBar->fillAmount(), 0.25f);
  // 140 is above the cap, and the bar's fill stops at 1.
  EXPECT_EQ(bars->m_HungerBar->fillAmount(), 1.f);
  EXPECT_EQ(stats->m_DefenseText->text(), "12%");
}

}  // namespace
}  // namespace Thornvale

// --- eating and drinking -------------------------------------------------------------------------

#include "items/item_holder.h"
#include "items/savable_item.h"
#include "player/vitals/item_consumption.h"

namespace Thornvale {
namespace {

// Adds food to the player fixture. The eating object is a member, so its waiting time carries over
// from one attempt to the next within a test.
class ConsumeTest : public VitalsTest {
 protected:
  // Berries: +5..6 hunger, +2..3 thirst, +5..9 health, with an eating sound.
  ItemDataPtr Berries() {
    auto data = std::make_shared<ItemData>();
    data->m_Name = "Berries";
    data->m_StackSize = 10;
    auto add = [&](const char* name, ItemProperty::Type type, ItemProperty::Payload payload) {
      auto v = std::make_shared<ItemProperty::Value>(name, type);
      v->SetInitial(payload);
      data->m_PropertyValues.push_back(v);
    };
    add("Can Consume", ItemProperty::Type::Bool, true);
    // The upper bound is left out of the draw, so {5, 6} gives 5 and {2, 3} gives 2. The test
    // relies on this for its exact 55 and 101.
    add("Hunger Change", ItemProperty::Type::RandomInt, ItemProperty::RandomInt{5, 6});
    add("Thirst Change", ItemProperty::Type::RandomInt, ItemProperty::RandomInt{2, 3});
    add("Health Change", ItemProperty::Type::RandomInt, ItemProperty::RandomInt{5, 10});
    add("Consume Sound", ItemProperty::Type::Sound, ItemProperty::Sound{"eat", Clip("eat")});
    return data;
  }
  ItemConsumption eating;
};

TEST_F(ConsumeTest, EatingChangesTheMetersAndUsesOneUnit) {
  ItemHolder holder;
  holder.SetItem(SavableItem::Create(Berries(), 2));
  player->Hunger.Set(50);
  player->Thirst.Set(99);
  player->Health.Set(100);
  // Steps past the 3 s wait between meals so the first attempt is not refused for coming too
  // early.
  StepSeconds(3.1f);
  ASSERT_TRUE(eating.TryConsume(*player, holder, 0.8f));
  EXPECT_EQ(player->Hunger.Get(), 55.f);
  EXPECT_EQ(player->Thirst.Get(), 101.f);  // capped later by the depleter, not here
  EXPECT_EQ(player->Health.Get(), 100.f);  // full health refuses the healing...
  EXPECT_EQ(holder.CurrentItem()->CurrentInStack(), 1);  // ...and the berry is still eaten
  ASSERT_EQ(audio->CountPlayed("eat"), 1);
  EXPECT_FLOAT_EQ(audio->Played("eat")[0]->volume, 0.8f);

  StepSeconds(2.f);  // too soon: nothing happens, and the wait left is known
  EXPECT_FALSE(eating.TryConsume(*player, holder, 0.8f));
  EXPECT_EQ(holder.CurrentItem()->CurrentInStack(), 1);
  EXPECT_NEAR(eating.SecondsUntilReady(), 1.f, 0.05f);
  // 3.1 s after the first meal. The refused attempt in between did not start the wait over.
  StepSeconds(1.1f);
  EXPECT_EQ(eating.SecondsUntilReady(), 0.f);
  player->Health.Set(50);
  ASSERT_TRUE(eating.TryConsume(*player, holder, 0.8f));
  // Healing is drawn from 5 to 9, so only the lower end is certain.
  EXPECT_GE(player->Health.Get(), 55.f);
  EXPECT_FALSE(holder.HasItem());  // the last one empties the slot

  auto stone = std::make_shared<ItemData>();
  stone->m_Name = "Stone";
  holder.SetItem(SavableItem::Create(stone, 1));
  // Waits the pause out again, so the refusal below is due to the stone, which has no Can Consume
  // property, and not to the timer.
  StepSeconds(3.1f);
  EXPECT_FALSE(eating.TryConsume(*player, holder, 1.f));
  EXPECT_TRUE(holder.HasItem());
}

}  // namespace
}  // namespace Thornvale
