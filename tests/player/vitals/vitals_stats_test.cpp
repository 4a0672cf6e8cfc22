// Defense from worn armour, and what the HUD shows of it.
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "platform/data/json.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "player/vitals/player_stats.h"
#include "player/vitals/player_vitals.h"
#include "player/vitals/vitals_gui.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// The hat gives 4 defense and the vest 16, so the expected totals are easy to follow. The sandals
// have no properties, which covers a worn piece without a Defense value.
constexpr const char* kArmour = R"({"categories":[
  {"name":"Helmets","items":[{"name":"Leather Hat","properties":[
    {"name":"Durability","type":"Float","current":1,"default":50},{"name":"Defense","type":"Int","current":4,"default":4}]}]},
  {"name":"Chest Armour","items":[{"name":"Leather Vest","properties":[
    {"name":"Durability","type":"Float","current":50,"default":50},{"name":"Defense","type":"Int","current":16,"default":16}]}]},
  {"name":"Footwear","items":[{"name":"Sandals"}]}
]})";

// Puts a player, the equipment screen and the defense label in one scene. Build is a separate call
// rather than a constructor so that a test can store preferences before the screen exists.
class StatsTest : public Testing::EngineTest {
 protected:
  // Builds the scene; `before` runs first (stored keys of a saved game).
  void Build() {
    Canvas::SetScreenSize({1280, 720});
    std::string err;
    std::vector<std::string> errors;
    database = ItemDatabase::FromJson(*JsonValue::Parse(kArmour, err), "items.json", errors);
    ASSERT_TRUE(errors.empty());
    Create("Game Controller")->AddComponent<GameController>()->m_ItemDatabase = database;

    GameObject* p = Create("Player");
    player = p->AddComponent<PlayerEventHandler>();
    PlayerVitals* vitals = p->AddComponent<PlayerVitals>();
    // Regeneration and depletion are switched off so that the recorded deltas come from Hit alone.
    vitals->m_HealthRegeneration.m_Enabled = false;
    vitals->m_ThirstDepletion.m_DepletionRate = vitals->m_HungerDepletion.m_DepletionRate = 0;
    p->AddComponent<PlayerStats>();
    player->ChangeHealth.AddListener(
        Callback<void(HealthEventData&)>(p, [this](HealthEventData& d) { seen.push_back(d.Delta); }));

    Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>();
    screen = InventoryScreen::Build(canvas->transform());
    stats = canvas->AddComponent<PlayerStatsGUI>();
    stats->m_DefenseText = Create("Defense", canvas->transform())->AddComponent<Text>();
    Step();
  }
  // Needs Build to have run, since that is what fills screen.
  ItemHolder& Worn(size_t slot) { return *screen.equipment[slot]->Slots[0]->ItemHolder(); }
  void Wear(size_t slot, const char* name) { Worn(slot).SetItem(SavableItem::Create(database->FindItem(name))); }
  // A negative delta is damage. The result tells whether the change was accepted; the delta left
  // after defense is read from seen.
  bool Hit(float delta) {
    HealthEventData d(delta);
    return player->ChangeHealth.Try(d);
  }

  ItemDatabasePtr database;
  PlayerEventHandler* player = nullptr;
  InventoryScreen screen;
  PlayerStatsGUI* stats = nullptr;
  std::vector<float> seen;
};

// Slots of the default screen: 0 helmet, 1 chest, 2 legs, 3 feet.
TEST_F(StatsTest, DefenseIsTheSumOfTheWornPiecesAndScalesHits) {
  Build();
  EXPECT_EQ(player->Defense.Get(), 0);
  Wear(0, "Leather Hat");
  Wear(1, "Leather Vest");
  Wear(3, "Sandals");  // no defense of its own
  // 4 from the hat plus 16 from the vest.
  EXPECT_EQ(player->Defense.Get(), 20);
  EXPECT_EQ(stats->m_DefenseText->text(), "20%");

  ASSERT_TRUE(Hit(-10));
  // Defense works as a percentage: -10 * (1 - 20/100) = -8.
  EXPECT_FLOAT_EQ(seen.back(), -8.f);

  // This removes the vest's 16. If the hat's 4 were still counted, the total would now be 4.
  Worn(1).SetItem(nullptr);
  EXPECT_EQ(player->Defense.Get(), 0);  // the hat wore out on that hit (durability 1)
  EXPECT_FALSE(Worn(0).HasItem());
  EXPECT_EQ(stats->m_DefenseText->text(), "0%");
}

TEST_F(StatsTest, ArmourFromASavedGameCountsFromTheStart) {
  // The suffix 1 is the chest slot. The key must be stored before Build, which sets up the screen
  // that restores it.
  Prefs::SetString("EquipmentEsyalar_1", "Leather Vest");
  Build();
  ASSERT_TRUE(Worn(1).HasItem());
  // The vest was not put on through Wear, so this shows that restored pieces count too.
  EXPECT_EQ(player->Defense.Get(), 16);
  EXPECT_EQ(stats->m_DefenseText->text(), "16%");
}

}  // namespace
}  // namespace Thornvale
