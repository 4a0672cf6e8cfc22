// Dying and getting up again: what kills, where the player comes back, how long it takes, what
// is saved, and the revive panel's countdown on every showing.
#include <gtest/gtest.h>

#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/lifecycle/player_death_handler.h"
#include "player/lifecycle/ragdoll.h"
#include "player/lifecycle/revive_timer.h"
#include "player/lifecycle/sleeping_bag.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Sets up a player with a camera, one component standing for the controls and a death handler, on
// flat ground.
class DeathTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    // Keeps the settings and saves these tests write out of the real store.
    Prefs::OpenInMemory();
    ground = Create("Ground")->AddComponent<BoxCollider>();
    ground->SetSize({100, 1, 100});
    // The slab is 1 thick and centred at -0.5, so its top lies at a height of 0, where the player
    // stands.
    ground->SetCenter({0, -0.5f, 0});

    scene().BeginBuild();
    GameObject* p = Create("Player");
    p->SetTag("Player");
    player = p->AddComponent<PlayerEventHandler>();
    camera = Create("Camera", p->transform());
    camera->transform()->SetLocalPosition({0, 1.7f, 0});
    controls = p->AddComponent<SleepingBag>();  // any component stands in for the controls
    death = p->AddComponent<PlayerDeathHandler>();
    death->m_Camera = camera;
    // Set before EndBuild, so the handler wakes with its camera and its list of components to
    // switch off complete.
    death->m_BehavioursToDisable = {Ref<Component>(controls)};
    scene().EndBuild();
    // Away from the origin, so that a return to where he fell cannot be mistaken for a default
    // position.
    p->transform()->SetPosition({5, 0, 5});
    Step();
  }

  // Death is handled in the frame after health reaches zero, hence the step.
  void Kill() {
    player->Health.Set(0);
    Step();
  }
  void Wait(float seconds) { StepSeconds(seconds); }

  BoxCollider* ground = nullptr;
  PlayerEventHandler* player = nullptr;
  GameObject* camera = nullptr;
  Component* controls = nullptr;
  PlayerDeathHandler* death = nullptr;
};

TEST_F(DeathTest, OnlyExactlyNoHealthKills) {
  // Even 0.001 keeps him alive: health is not rounded before it is compared with zero.
  for (float health : {50.f, 0.5f, 0.001f}) {
    player->Health.Set(health);
    Step();
    EXPECT_FALSE(death->IsDead()) << health;
  }
  int deaths = 0;
  player->Death.AddListener(Callback<void()>(controls, [&] { ++deaths; }));
  Kill();
  EXPECT_TRUE(death->IsDead());
  EXPECT_FALSE(controls->enabled());
  EXPECT_EQ(deaths, 1);
}

TEST_F(DeathTest, BackInControlThirteenSecondsLaterWithFullVitals) {
  // The vitals are set to values other than 100, so finding 100 afterwards shows that each was
  // refilled.
  player->Hunger.Set(10);
  player->Thirst.Set(20);
  player->Stamina.Set(5);
  Kill();
  // The view lies on the ground beside the body, looking up.
  EXPECT_NEAR(camera->transform()->position().y, 0.1f, 0.02f);
  // The checks at 12.8 s and 13.2 s close in on the 13 seconds from both sides.
  Wait(12.8f);
  EXPECT_TRUE(death->IsDead());
  EXPECT_FALSE(controls->enabled());
  Wait(0.4f);
  EXPECT_FALSE(death->IsDead());
  EXPECT_TRUE(controls->enabled());
  for (float v : {player->Health.Get(), player->Hunger.Get(), player->Thirst.Get(), player->Stamina.Get()})
    EXPECT_FLOAT_EQ(v, 100.f);
  EXPECT_NEAR(camera->transform()->localPosition().y, 1.7f, 1e-4f) << "the view is back at the eyes";
}

TEST_F(DeathTest, ComesBackWhereHeSleptEvenWithTheBagGoneElseAtASpawnPointElseWhereHeFell) {
  GameObject* point = Create("Spawn");
  point->SetTag(PlayerDeathHandler::kSpawnPointTag);
  point->transform()->SetPosition({-20, 0, 3});

  Kill();
  Wait(13.5f);
  EXPECT_LT(Vector3::Distance(player->transform()->position(), {-20, 0, 3}), 1e-3f) << "never slept: a spawn point";

  GameObject* bag = Create("Bag");
  bag->transform()->SetPosition({8, 0, -2});
  // The bag gives a position 0.3 above its own, and it is stored as a plain value, so destroying
  // the bag does not lose it.
  player->LastSleepPosition.Set(bag->AddComponent<SleepingBag>()->SpawnPosOffset());
  Destroy(bag);
  Kill();
  Wait(13.5f);
  // The spawn point still exists here, which shows that the place of sleep comes first.
  EXPECT_LT(Vector3::Distance(player->transform()->position(), {8, 0.3f, -2}), 1e-3f) << "where he slept";

  // A zero vector counts as never having slept. With the spawn point destroyed too, only the place
  // of death remains.
  player->LastSleepPosition.Set(Vector3{});
  Destroy(point);
  player->transform()->SetPosition({1, 0, 1});
  Step();
  Kill();
  Wait(13.5f);
  EXPECT_LT(Vector3::Distance(player->transform()->position(), {1, 0, 1}), 1e-3f) << "nowhere else to go";
}

TEST_F(DeathTest, ANumberedLevelSavesAtDeathTheTutorialDoesNot) {
  struct Case {
    int tutLevel;
    int saves;
  };
  for (Case c : {Case{0, 0}, Case{1, 1}}) {
    Prefs::SetInt(PlayerDeathHandler::kTutLevelKey, c.tutLevel);
    // The count of saves keeps running, so only the difference across the death is compared.
    const int before = GameSave::SaveCount();
    Kill();
    EXPECT_EQ(GameSave::SaveCount() - before, c.saves) << "tut_level " << c.tutLevel;
    // He has to be up again before the next case can kill him. The count is taken before this
    // wait, so the save belongs to the death and not to the return.
    Wait(13.5f);
  }
}

TEST_F(DeathTest, TheRevivePanelsButtonStartsOneRespawnHoweverOftenItIsPressed) {
  // Now the handler raises onDeath and waits until it is asked to bring him back.
  death->m_AutoRespawn = false;
  int waiting = 0, respawns = 0;
  death->onDeath.AddListener(Callback<void()>(controls, [&] { ++waiting; }));
  player->Respawn.AddListener(Callback<void()>(controls, [&] { ++respawns; }));
  Kill();
  EXPECT_EQ(waiting, 1);
  // Well past the 13 seconds an automatic return takes.
  Wait(20);
  EXPECT_TRUE(death->IsDead()) << "without automatic respawn he waits for the panel";
  // Three requests before a single frame passes; those after the first must not start a respawn of
  // their own.
  for (int press = 0; press < 3; ++press) death->Respwan();
  Wait(20);
  EXPECT_FALSE(death->IsDead());
  EXPECT_EQ(respawns, 1);
}

TEST_F(DeathTest, TheReviveCountdownRunsAgainOnEverySecondShowing) {
  GameObject* panel = Create("Revive Panel");
  // Inactive until its button and text are assigned, so the countdown begins when the panel is
  // shown.
  panel->SetActive(false);
  auto* timer = panel->AddComponent<ReviveTimer>();
  auto* button = Create("Revive", panel->transform())->AddComponent<Button>();
  auto* text = Create("Count", panel->transform())->AddComponent<Text>();
  timer->Revive_Button = button;
  timer->rewardText = text;
  for (int showing = 1; showing <= 2; ++showing) {
    panel->SetActive(true);
    EXPECT_TRUE(button->interactable()) << "showing " << showing;
    // The two waits end at 3.3 s and 3.6 s, either side of the 3.5 s at which the button goes off.
    Wait(3.3f);
    EXPECT_TRUE(button->interactable()) << "showing " << showing;
    EXPECT_EQ(text->text(), "1");
    Wait(0.3f);
    EXPECT_EQ(text->text(), "0");
    EXPECT_FALSE(button->interactable()) << "off 3.5 s after the panel appeared";
    // Hiding the panel ends this showing. The next pass expects a usable button and a count that
    // starts over.
    panel->SetActive(false);
    Step();
  }
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

TEST_F(DeathTest, ARagdollGoesLimpAtDeathAndStiffAgainWhenHeGetsUp) {
  scene().BeginBuild();  // the ragdoll wakes once its pelvis is set
  GameObject* body = Create("Body", player->transform());
  auto* pelvis = body->AddComponent<Rigidbody>();
  // The arm hangs below the pelvis, so the ragdoll has to find it among the children.
  auto* arm = Create("Arm", body->transform())->AddComponent<Rigidbody>();
  auto* ragdoll = body->AddComponent<Ragdoll>();
  ragdoll->m_Pelvis = pelvis;
  ragdoll->m_RagdollLayer = "Ragdoll";
  scene().EndBuild();
  death->m_EnableRagdoll = true;
  death->m_Ragdoll = ragdoll;
  // The pelvis itself counts as a bone, so with the arm there are two.
  ASSERT_EQ(ragdoll->Bones().size(), 2u);
  // While he lives, physics must not move the bones, which is what kinematic means.
  for (Rigidbody* bone : {pelvis, arm}) EXPECT_TRUE(bone->isKinematic());
  Kill();
  for (Rigidbody* bone : {pelvis, arm}) {
    EXPECT_FALSE(bone->isKinematic()) << "limp while dead";
    // The layer given to the ragdoll by name must turn up on the bones as this layer number.
    EXPECT_EQ(bone->gameObject()->layer(), LayerMask::Ragdoll);
  }
  Wait(13.5f);
  for (Rigidbody* bone : {pelvis, arm}) {
    EXPECT_TRUE(bone->isKinematic()) << "following the body again";
    // Getting up undoes both changes, so the bones return to their former layer as well.
    EXPECT_EQ(bone->gameObject()->layer(), LayerMask::Default);
  }
}

}  // namespace
}  // namespace Thornvale
