// The gameplay scene's saved game and its survival rules as a player meets them: a continued
// game starts where it was left with what was carried, death stops the controls, a felled pine
// falls and leaves its stump, and hunger and thirst give many minutes but starving kills.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "foliage/foliage_painter.h"
#include "game/content/world_content.h"
#include "game/scenes/gameplay_forest.h"
#include "game/scenes/gameplay_survival.h"
#include "game/scenes/scenes.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_model_handler.h"
#include "player/lifecycle/player_death_handler.h"
#include "player/interaction/falling_tree.h"
#include "player/interaction/item_pickup.h"
#include "player/interaction/mineable_object.h"
#include "player/movement/player_input_handler.h"
#include "player/vitals/player_vitals.h"
#include "tests/game/small_forest.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

class SavedGameTest : public Testing::EngineTest {
 protected:
  void SetUp() override { Load(); }
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }
  void Load() {
    Testing::LoadSmallGameplay(scene());
    Step(10, kDt);
  }
  void Press(KeyCode key, const char* text = nullptr) {
    InputFeed::Key(key, true);
    if (text) InputFeed::Text(text);
    Step(1, kDt);
    InputFeed::Key(key, false);
    Step(1, kDt);
  }
  PlayerEventHandler* Player() { return GameController::LocalPlayer(); }
  InventoryController* Inventory() { return InventoryController::Instance(); }
  Hotbar* Bar() { return scene().FindObjectOfType<Hotbar>(true); }
  const SavableItemPtr& HotbarItem(int i) { return Inventory()->HotbarHolders()[static_cast<size_t>(i)]->CurrentItem(); }
  int Piles() {
    int n = 0;
    for (ItemPickup* p : scene().FindObjectsOfType<ItemPickup>()) n += p->ItemToAdd ? p->ItemToAdd->CurrentInStack() : 0;
    return n;
  }
  MineableObject* NearestPine() {
    MineableObject* nearest = nullptr;
    const Vector3 at = Player()->transform()->position();
    for (MineableTree* tree : scene().FindObjectsOfType<MineableTree>())
      if (!nearest || Vector3::Distance(tree->transform()->position(), at) <
                          Vector3::Distance(nearest->transform()->position(), at))
        nearest = tree;
    return nearest;
  }
};

TEST_F(SavedGameTest, AContinuedGameStartsWhereItWasLeftWithWhatWasCarried) {
  const Vector3 spawn = Player()->transform()->position();
  const int pilesAtStart = Piles();
  int added = 0;
  ASSERT_TRUE(Inventory()->AddItemToCollection("Axe", 1, "Hotbar", added));
  ASSERT_TRUE(Inventory()->AddItemToCollection("Wood", 6, "Inventory", added));
  // The axe goes to the third slot and is held from there.
  Inventory()->HotbarHolders()[2]->SetItem(HotbarItem(0));
  Inventory()->HotbarHolders()[0]->SetItem(nullptr);
  Press(KeyCode::Alpha3, "3");
  Step(60, kDt);
  ASSERT_EQ(Bar()->SelectedIndex(), 2);
  ASSERT_TRUE(Player()->EquippedItem.Get());
  // One ground pile is picked up.
  ItemPickup* pile = scene().FindObjectsOfType<ItemPickup>().front();
  const int taken = pile->ItemToAdd->CurrentInStack();
  pile->gameObject()->SetActive(false);
  const Vector3 left = spawn + Vector3{6, 0, 3};
  Player()->transform()->SetPosition(left);
  Step(1, kDt);
  const Vector3 saved = Player()->transform()->position();
  ASSERT_TRUE(GameSave::SaveAll("quit"));

  Load();
  EXPECT_LT(Vector3::Distance(Player()->transform()->position(), saved), 0.3f);
  EXPECT_EQ(Inventory()->GetItemCount("Wood"), 6);
  ASSERT_TRUE(HotbarItem(2));
  EXPECT_EQ(HotbarItem(2)->Name(), "Axe");
  EXPECT_EQ(Bar()->SelectedIndex(), 2);
  ASSERT_TRUE(Player()->EquippedItem.Get());
  EXPECT_EQ(Player()->EquippedItem.Get()->Name(), "Axe") << "held again";
  EXPECT_EQ(Piles(), pilesAtStart - taken) << "what was picked up does not lie there again";

  // Starting over: a store without a saved game.
  Prefs::DeleteAll();
  Load();
  EXPECT_LT(Vector3::Distance(Player()->transform()->position(), spawn), 0.3f);
  EXPECT_FALSE(HotbarItem(2));
  EXPECT_EQ(Inventory()->GetItemCount("Wood"), 0);
  EXPECT_EQ(Piles(), pilesAtStart);
}

TEST_F(SavedGameTest, ASavedPlaceUnderTheGroundOrOffTheWorldIsNotTrusted) {
  const Vector3 spawn = Player()->transform()->position();
  Prefs::SetInt("firstTime", 1);
  Prefs::SetString("PlayerPos", "save");
  Prefs::SetFloat("PlayerX", spawn.x + 4);
  Prefs::SetFloat("PlayerY", spawn.y - 30);
  Prefs::SetFloat("PlayerZ", spawn.z);
  Load();
  const Vector3 under = Player()->transform()->position();
  EXPECT_NEAR(under.x, spawn.x + 4, 0.3f);
  EXPECT_GT(under.y, spawn.y - 3) << "lifted onto the ground";
  EXPECT_EQ(Player()->Health.Get(), 100);

  Prefs::SetFloat("PlayerX", 5000);
  Load();
  EXPECT_LT(Vector3::Distance(Player()->transform()->position(), spawn), 0.3f);
}

TEST_F(SavedGameTest, DeathStopsTheControlsAndTheScreenSaysSo) {
  int deaths = 0;
  GameObject* listener = Create("Listener");
  Player()->Death.AddListener(Callback<void()>(listener, [&] { ++deaths; }));
  HealthEventData fatal(-1000);
  ASSERT_TRUE(Player()->ChangeHealth.Try(fatal));
  Step(1, kDt);
  EXPECT_EQ(deaths, 1);
  auto* death = Player()->GetComponent<PlayerDeathHandler>();
  ASSERT_NE(death, nullptr);
  EXPECT_TRUE(death->IsDead());
  GameObject* panel = scene().Find("Revive Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  bool says = false;
  for (Text* t : panel->GetComponentsInChildren<Text>()) says |= t->text() == "You died";
  EXPECT_TRUE(says);

  const Vector3 at = Player()->transform()->position();
  InputFeed::Key(KeyCode::W, true);
  InputFeed::MouseMotion({300, 300}, {80, 40});
  Step(60, kDt);
  InputFeed::Key(KeyCode::W, false);
  Press(KeyCode::Tab);
  Step(40, kDt);
  Press(KeyCode::Tab);
  const Vector3 now = Player()->transform()->position();
  EXPECT_LT(Vector2::Distance({now.x, now.z}, {at.x, at.z}), 0.01f) << "no walking";
  EXPECT_TRUE(Inventory()->IsClosed()) << "no inventory";
  EXPECT_FALSE(PlayerControlHooks::TryChangeInventory(true)) << "not from its on-screen button either";
  EXPECT_EQ(deaths, 1);

  // With no video to watch, the revive panel's countdown gets him up: 3.5 s of countdown,
  // 3 s lying, 3 s before the controls come back, with full vitals.
  Step(static_cast<int>(10.f / kDt), kDt);
  EXPECT_FALSE(death->IsDead());
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_FLOAT_EQ(Player()->Health.Get(), 100.f);
  InputFeed::Key(KeyCode::W, true);
  Step(60, kDt);
  InputFeed::Key(KeyCode::W, false);
  const Vector3 walked = Player()->transform()->position();
  EXPECT_GT(Vector2::Distance({walked.x, walked.z}, {at.x, at.z}), 1.f);
}

// At nought the revive video is no longer offered: its button stops working and reads as off
// beside "Getting up...", instead of still showing the offer while he lies there.
TEST_F(SavedGameTest, AtTheEndOfTheReviveCountdownTheVideoIsNoLongerOffered) {
  HealthEventData fatal(-1000);
  ASSERT_TRUE(Player()->ChangeHealth.Try(fatal));
  Step(1, kDt);
  GameObject* panel = scene().Find("Revive Panel");
  ASSERT_NE(panel, nullptr);
  Transform* revive = panel->transform()->FindDeep("Revive");
  ASSERT_NE(revive, nullptr);
  auto* button = revive->gameObject()->GetComponent<Button>();
  Text* label = revive->FindDeep("Text")->gameObject()->GetComponent<Text>();
  Text* status = panel->transform()->FindDeep("Hint")->gameObject()->GetComponent<Text>();
  // The label's brightness as it is drawn over the panel.
  auto shown = [](const Text* t) { return t->color.a * (t->color.r + t->color.g + t->color.b) / 3; };

  StepSeconds(2, kDt);
  EXPECT_TRUE(button->IsInteractable()) << "counting down: the video is offered";
  const float offered = shown(label);
  EXPECT_NE(status->text(), "Getting up...");

  StepSeconds(2, kDt);
  ASSERT_TRUE(panel->activeInHierarchy()) << "still lying there";
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(status->text(), "Getting up...");
  EXPECT_LT(shown(label), offered * 0.5f) << "the button's label reads as off, not as an offer";
}

TEST_F(SavedGameTest, ADeathInALevelGetsThePlayerUpAtThatLevelsSpawn) {
  struct Case {
    int tutLevel, selected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{1, 2}}) {
    SCOPED_TRACE("tut_level " + std::to_string(c.tutLevel) + ", level " + std::to_string(c.selected));
    Prefs::DeleteAll();
    Prefs::SetInt("tut_level", c.tutLevel);
    Prefs::SetInt("SelectedLevel", c.selected);
    Load();
    GameplayScript_Handler* flow = GameplayScript_Handler::gsh();
    ASSERT_NE(flow, nullptr);
    LevelModel_Handler* level = flow->returnLevelModelHandler();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->spawnPos);
    const Vector3 spawn = level->spawnPos->position();
    // Away from it, and never slept: the spawn point is all there is to come back to.
    Player()->transform()->SetPosition(spawn + Vector3{8, 0, 5});
    Step(2, kDt);
    HealthEventData fatal(-1000);
    ASSERT_TRUE(Player()->ChangeHealth.Try(fatal));
    Step(static_cast<int>(11.f / kDt), kDt);
    ASSERT_FALSE(Player()->GetComponent<PlayerDeathHandler>()->IsDead());
    const Vector3 at = Player()->transform()->position();
    EXPECT_LT(Vector2::Distance({at.x, at.z}, {spawn.x, spawn.z}), 0.5f);
  }
}

TEST_F(SavedGameTest, AFelledPineFallsAwayFromThePlayerAndLeavesItsStump) {
  Player()->transform()->SetPosition(Testing::NearestFoliagePine(scene(), Player()->transform()->position()) +
                                     Vector3{0, 0.1f, -2});
  Step(2, kDt);
  // The foliage's colliders have followed him: the pine he stands at is choppable.
  MineableObject* pine = NearestPine();
  ASSERT_NE(pine, nullptr);
  const Vector3 foot = pine->transform()->position();
  pine->DestroyObject();
  Step(1, kDt);
  FallingTree* fall = scene().FindObjectOfType<FallingTree>();
  ASSERT_NE(fall, nullptr);
  EXPECT_LT(Vector3::Distance(fall->transform()->position(), foot), 0.05f);
  ASSERT_NE(fall->fallingPart(), nullptr);
  ASSERT_NE(fall->stump(), nullptr);

  Step(48, kDt);  // about half-way through the fall: still going over, slowly at first
  EXPECT_GT(fall->angle(), 5.f);
  EXPECT_LT(fall->angle(), 45.f);
  Step(60, kDt);
  EXPECT_NEAR(fall->angle(), fall->m_FallAngle, 0.01f);
  // Down, with its top away from the player (who stands to the south).
  const Vector3 top = fall->fallingPart()->transform()->TransformPoint({0, 5, 0});
  EXPECT_GT(top.z, foot.z + 3);
  EXPECT_LT(top.y, foot.y + 2);

  Step(300, kDt);
  EXPECT_EQ(fall->fallingPart(), nullptr) << "the fallen tree goes";
  ASSERT_NE(fall->stump(), nullptr) << "the stump stays";
  EXPECT_TRUE(fall->stump()->activeInHierarchy());
}

// A continued game has the felled pines' stumps where they stood, each turned and sized as its
// pine was (the file is read on a worker; what it holds arrives before the first frame), and the
// pines are gone.
TEST_F(SavedGameTest, AContinuedGameHasEachFelledPinesStumpTurnedAndSizedAsThePineWas) {
  FoliagePainter* forest = scene().FindObjectOfType<FoliagePainter>();
  ASSERT_TRUE(forest && forest->data());
  const std::int64_t trees = forest->data()->TreeCount();
  // A pine that is turned and not of the unit size, so that neither can pass by chance.
  std::int32_t type = 0;
  FoliageInstance pine;
  for (const auto& [hash, cell] : forest->data()->m_FoliageData)
    for (const auto& pair : cell.m_TypeHashLocationsRuntime)
      for (const FoliageInstance& t : pair.Value.m_EditTime)
        if (type == 0 && std::fabs(t.m_Rotation.w) < 0.95f && std::fabs(t.m_Scale.y - 1) > 0.05f) {
          type = pair.Key;
          pine = t;
        }
  ASSERT_NE(type, 0);
  char felled[128];
  std::snprintf(felled, sizeof felled, ",%d,%.3f,%.3f,%.3f;", type, static_cast<double>(pine.m_Position.x),
                static_cast<double>(pine.m_Position.y), static_cast<double>(pine.m_Position.z));
  Prefs::SetInt("firstTime", 1);
  Prefs::SetString(GameplayForest::kFelledTreesKey, pine.m_UniqueId.ToString() + felled);
  ASSERT_TRUE(Prefs::Save());

  Load();
  forest = scene().FindObjectOfType<FoliagePainter>();
  EXPECT_EQ(forest->data()->TreeCount(), trees - 1) << "the felled pine is not back";
  const std::vector<GameObject*> stumps = scene().FindGameObjectsWithTag(Content::kStumpTag);
  ASSERT_EQ(stumps.size(), 1u);
  const Transform* stump = stumps[0]->transform();
  EXPECT_LT(Vector3::Distance(stump->position(), pine.m_Position), 0.01f);
  EXPECT_GT(std::fabs(Quaternion::Dot(stump->rotation(), pine.m_Rotation)), 0.9999f) << "turned as the pine was";
  EXPECT_LT(Vector3::Distance(stump->localScale(), pine.m_Scale), 1e-5f) << "as big as the pine was";
}

// The meters alone, with the scene's values: how long they last and what an empty one costs.
class SurvivalPressureTest : public Testing::EngineTest {
 protected:
  SurvivalPressureTest() {
    player = Create("Player")->AddComponent<PlayerEventHandler>();
    vitals = player->gameObject()->AddComponent<PlayerVitals>();
    GameplaySurvival::TuneVitals(*vitals);
    Step();
  }
  // Seconds of play until `done` holds (at most `limit`).
  float Until(float limit, const std::function<bool()>& done) {
    float t = 0;
    for (; t < limit && !done(); t += kStep) Step(1, kStep);
    return t;
  }
  static constexpr float kStep = 0.25f;
  PlayerEventHandler* player = nullptr;
  PlayerVitals* vitals = nullptr;
};

TEST_F(SurvivalPressureTest, AFullStomachLastsTwentyMinutesThirstFifteenAndStarvingThenKills) {
  float thirsty = Until(3600, [&] { return player->Thirst.Get() <= 0.5f; });
  EXPECT_EQ(player->Health.Get(), 100) << "nothing hurts while there is water";
  thirsty += Until(3600, [&] { return player->Thirst.Get() <= 0; });
  EXPECT_NEAR(thirsty / 60, 15, 0.5f);
  const float dead = Until(3600, [&] { return player->Health.Get() <= 0; });
  // Only thirst is empty for most of that time; regeneration must not keep him alive.
  EXPECT_GT(dead, 60) << "dangerous, not sudden";
  EXPECT_LT(dead, 4 * 60) << "within a few minutes";
  EXPECT_GT(player->Hunger.Get(), 0) << "he died of thirst before hunger ran out";
}

TEST_F(SurvivalPressureTest, HungerAloneRunsOutAfterTwentyMinutes) {
  player->Thirst.SetFilter([](float, float) { return 100.f; });  // he drinks all the time
  const float hungry = Until(3600, [&] { return player->Hunger.Get() <= 0; });
  EXPECT_NEAR(hungry / 60, 20, 0.5f);
  const float dead = Until(3600, [&] { return player->Health.Get() <= 0; });
  EXPECT_LT(dead, 4 * 60);
}

}  // namespace
}  // namespace Thornvale
