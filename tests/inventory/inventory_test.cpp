// The inventory screen driven the way a player drives it: pointer events on a headless canvas,
// then the stored keys.
#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "inventory/character_equipment.h"
#include "inventory/durability_bar.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/item_drag_handler.h"
#include "inventory/slot.h"
#include "inventory/startup_items.h"
#include "inventory/window.h"
#include "items/item_carrier.h"
#include "platform/data/json.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// A world object that takes the dropped stack.
class Pickup : public Component, public IItemCarrier {
 public:
  // Keeps the stack it was handed, so Total can count units lying in the world and a test can look
  // at the stack that left the slot.
  SavableItemPtr item;
  void SetCarriedItem(SavableItemPtr i) override { item = std::move(i); }
};

// Each entry serves a rule tested below: Wood and Stone have different stack sizes, the Cap has a
// single point of durability, only the Jacket hides the underwear, and Rock has no worldObject to
// be dropped as.
constexpr const char* kItems = R"({"categories":[
  {"name":"Materials","items":[
    {"name":"Wood","stackSize":10,"worldObject":"Pickup"},
    {"name":"Stone","stackSize":20,"worldObject":"Pickup"}]},
  {"name":"Tools","items":[
    {"name":"Axe","worldObject":"Pickup","properties":[{"name":"Durability","type":"Float","default":50}]}]},
  {"name":"Helmets","items":[
    {"name":"Helmet","worldObject":"Pickup","properties":[{"name":"Durability","type":"Float","default":5},
      {"name":"Defense","type":"Int","default":3}]},
    {"name":"Cap","worldObject":"Pickup","properties":[{"name":"Durability","type":"Float","default":1}]}]},
  {"name":"Chest Armour","items":[
    {"name":"Jacket","worldObject":"Pickup","properties":[{"name":"Durability","type":"Float","default":9},
      {"name":"Disable Underwear","type":"Bool"}]},
    {"name":"Vest","worldObject":"Pickup","properties":[{"name":"Durability","type":"Float","default":9}]}]},
  {"name":"Placeables","items":[
    {"name":"Campfire","isBuildable":true,"worldObject":"Campfire","properties":[{"name":"Is Placeable","type":"Bool"}]},
    {"name":"Rock","stackSize":5}]}
]})";

class InventoryTest : public Testing::EngineTest {
 protected:
  // The order matters. The database is bound and handed to the GameController before BuildScreen,
  // because the Step in there loads stored items by name.
  InventoryTest() {
    Canvas::SetScreenSize({1920, 1080});
    std::string err;
    std::vector<std::string> errors;
    database = ItemDatabase::FromJson(*JsonValue::Parse(kItems, err), "items.json", errors);
    // Every named world object becomes a template carrying a Pickup, so anything dropped into the
    // world can be found with FindObjectsOfType.
    database->BindWorldObjects([](const std::string& name) {
      return MakeTemplate(name, [](GameObject& root) { root.AddComponent<Pickup>(); });
    });
    auto* gc = Create("Game Controller")->AddComponent<GameController>();
    gc->m_ItemDatabase = database;
    player = Create("Player")->AddComponent<PlayerEventHandler>();
    Create("World Camera", player->transform())->AddComponent<Camera>();
    Create("EventSystem")->AddComponent<EventSystem>();
    canvasGo = Create("Canvas");
    // With a constant pixel size the scale does not follow the screen size, so the raw pixel
    // offsets in the tests keep their meaning.
    canvasGo->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    BuildScreen();
  }

  // Build only creates the screen. The Step after it runs the first frame, in which the holders
  // are filled from the stored keys.
  void BuildScreen() {
    screen = InventoryScreen::Build(canvasGo->transform());
    Step();
  }
  // A new start of the gameplay scene.
  void Restart() {
    // The old screen goes at once, so two never exist side by side. Prefs, player and database
    // stay, and the new holders get their contents from the stored keys. Slot pointers taken
    // before this call must not be used after it.
    scene().DestroyImmediate(screen.root);
    BuildScreen();
  }
  void Open() {
    // This counts as a state change, so another SetState within half a second is refused. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(controller()->SetState.Try(ET::InventoryState::Normal));
    Step();
  }
  InventoryController* controller() { return screen.controller; }
  EventSystem* events() { return EventSystem::current(); }
  // Valid indexes are 0 to 23 here and 0 to 5 for Bar. The slot is looked up anew on each call, so
  // it belongs to the current screen even after a Restart.
  Slot* Inv(int i) { return screen.inventory->Slots[static_cast<size_t>(i)]; }
  Slot* Bar(int i) { return screen.hotbar->Slots[static_cast<size_t>(i)]; }
  Vector2 At(Slot* s) {
    // The layout is brought up to date first, because a rect read before that could be out of date
    // and the pointer would miss the slot.
    UISystem::UpdateLayout();
    return RectTransform::Of(s->gameObject())->screenRect().center();
  }
  // Writes to the holder directly and replaces what was there, without any pointer events. Create
  // clamps the count to between 1 and the stack size, so a stack of 0 cannot be made this way.
  void Put(Slot* s, const char* name, int count) {
    s->ItemHolder()->SetItem(SavableItem::Create(database->FindItem(name), count));
  }
  // Returns 0 for an empty slot and also for a stack of 0, so use HasItem where the difference
  // matters.
  static int Count(Slot* s) { return s->HasItem() ? s->CurrentItem()->CurrentInStack() : 0; }
  static std::string NameIn(Slot* s) { return s->HasItem() ? s->CurrentItem()->Name() : ""; }

  // Press on `from`, move past the drag threshold, then to `to`, and release.
  void Drag(Slot* from, Vector2 to, bool split = false) {
    // The key is set before the press and let go after the release, so it holds for the whole
    // gesture and cannot leak into the next drag.
    events()->SetKeyHeld(UIKey::LeftControl, split);
    Vector2 start = At(from);
    events()->InjectPointerDown(start);
    events()->InjectPointerMove(start + Vector2{30, 0});
    events()->InjectPointerMove(to);
    events()->InjectPointerUp(to);
    events()->SetKeyHeld(UIKey::LeftControl, false);
  }
  // Every unit of `name` in the inventory, hotbar and equipment, plus what lies in the world.
  int Total(const char* name) {
    int n = controller()->GetItemCount(name) + screen.hotbar->GetItemCount(name);
    for (auto* c : screen.equipment) n += c->GetItemCount(name);
    for (auto* p : scene().FindObjectsOfType<Pickup>())
      if (p->item && p->item->Name() == name) n += p->item->CurrentInStack();
    return n;
  }

  ItemDatabasePtr database;
  PlayerEventHandler* player = nullptr;
  GameObject* canvasGo = nullptr;
  // Holds pointers into the current screen, and is replaced as a whole each time the screen is
  // built.
  InventoryScreen screen;
};

TEST_F(InventoryTest, TheScreenHasItsContainersAndSlotLook) {
  EXPECT_EQ(screen.inventory->Slots.size(), 24u);
  EXPECT_EQ(screen.hotbar->Slots.size(), 6u);
  ASSERT_EQ(screen.equipment.size(), 4u);
  EXPECT_EQ(controller()->GetEquipmentHolders().size(), 4u);
  // Equipment index 0 is the Helmet container and index 1 takes chest pieces. The tests below rely
  // on this order, and so do the stored EquipmentEsyalar_ keys.
  EXPECT_EQ(screen.gui->GetContainer("Helmet"), screen.equipment[0]);

  // One unit, two units and an item with durability: the counter shows from two units on, and the
  // bar only for the Axe.
  Put(Inv(0), "Wood", 1);
  Put(Inv(1), "Wood", 2);
  Put(Inv(2), "Axe", 1);
  EXPECT_FALSE(Inv(0)->m_StackDisplayer->enabled());
  EXPECT_TRUE(Inv(1)->m_StackDisplayer->enabled());
  EXPECT_EQ(Inv(1)->m_StackDisplayer->text(), "x2");
  EXPECT_TRUE(Inv(0)->m_ItemIcon->enabled());
  EXPECT_FALSE(Inv(3)->m_ItemIcon->enabled());
  EXPECT_FALSE(Inv(0)->m_DurabilityBar->active());
  ASSERT_TRUE(Inv(2)->m_DurabilityBar->active());
  // No Step follows, so the bar has to react to the property change itself. 10 of 50 gives a fill
  // of 0.2.
  Inv(2)->CurrentItem()->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{10, 50});
  EXPECT_FLOAT_EQ(Inv(2)->m_DurabilityBar->fillAmount(), 0.2f);

  // The window opens and closes with the inventory.
  EXPECT_FALSE(screen.window->IsOpen());
  Open();
  EXPECT_TRUE(screen.window->IsOpen());
  EXPECT_FALSE(screen.loot->IsOpen());
}

TEST_F(InventoryTest, DraggingSplitsMergesSwapsAndRefuses) {
  Open();
  // Split 7: the source keeps 4, the dragged stack carries 3 (checked mid-drag).
  Put(Inv(0), "Wood", 7);
  // Written out instead of calling Drag, because Drag has already released the pointer when it
  // returns and the state in mid-drag could not be checked.
  events()->SetKeyHeld(UIKey::LeftControl, true);
  events()->InjectPointerDown(At(Inv(0)));
  events()->InjectPointerMove(At(Inv(0)) + Vector2{40, 0});
  ASSERT_TRUE(screen.dragHandler->IsDragging());
  EXPECT_EQ(Count(Inv(0)), 4);
  EXPECT_EQ(screen.dragHandler->DraggedItem()->CurrentInStack(), 3);
  events()->InjectPointerMove(At(Inv(5)));
  events()->InjectPointerUp(At(Inv(5)));
  events()->SetKeyHeld(UIKey::LeftControl, false);
  EXPECT_EQ(Count(Inv(0)), 4);
  EXPECT_EQ(Count(Inv(5)), 3);
  EXPECT_FALSE(screen.dragHandler->IsDragging());
  EXPECT_TRUE(log.Contains("Slot beign drag", LogLevel::Debug)) << "a developer's text, kept quiet";

  // Merge 3 onto 9 of 10 with the source emptied: the target fills to 10, the source gets 2.
  Put(Inv(6), "Wood", 9);
  Drag(Inv(5), At(Inv(6)));
  EXPECT_EQ(Count(Inv(6)), 10);
  EXPECT_EQ(Count(Inv(5)), 2);

  // Swap an axe with stone.
  Put(Inv(7), "Axe", 1);
  Put(Inv(8), "Stone", 5);
  Drag(Inv(7), At(Inv(8)));
  EXPECT_EQ(NameIn(Inv(7)), "Stone");
  EXPECT_EQ(NameIn(Inv(8)), "Axe");

  // A helmet refused by the chest slot returns to its slot; the helmet slot takes it.
  Put(Inv(9), "Helmet", 1);
  Slot* chest = screen.equipment[1]->Slots[0];
  Slot* head = screen.equipment[0]->Slots[0];
  Drag(Inv(9), At(chest));
  // The refused drop has to leave the Helmet in its old slot, or the next drag would have nothing
  // to pick up.
  EXPECT_EQ(NameIn(Inv(9)), "Helmet");
  EXPECT_FALSE(chest->HasItem());
  Drag(Inv(9), At(head));
  EXPECT_EQ(NameIn(head), "Helmet");
  EXPECT_FALSE(Inv(9)->HasItem());
  // 7 and 9 Wood were put in. They now lie as 4 in Inv(0), 2 in Inv(5) and 10 in Inv(6), which is
  // the same 16.
  EXPECT_EQ(Total("Wood"), 16);
}

TEST_F(InventoryTest, SplitStacksNeverLoseUnits) {
  Open();
  // A target of 0 means that the stack is dropped on its own slot, and targetItem is then not
  // used.
  struct Case {
    const char* name;
    int source, target;
    const char* targetItem;
    bool split;
  };
  // Split-and-swap (onto another kind), split-and-merge overflowing, and a split dropped on its own slot.
  const Case cases[] = {{"Wood", 7, 5, "Stone", true}, {"Wood", 8, 9, "Wood", true},
                        {"Wood", 6, 0, "", true},      {"Stone", 13, 19, "Stone", true}};
  for (const Case& c : cases) {
    // Empties the slots so the cases do not mix. A pickup left in the world by an earlier case
    // does no harm, since Total counts it both before and after the drag.
    for (Slot* s : screen.inventory->Slots) s->ItemHolder()->SetItem(nullptr);
    int woodBefore = 0, stoneBefore = 0;
    Put(Inv(0), c.name, c.source);
    if (c.target) Put(Inv(1), c.targetItem, c.target);
    // Fill the rest of the inventory so nothing can spill into free slots.
    for (int i = 2; i < 24; ++i) Put(Inv(i), "Axe", 1);
    // Both kinds are counted, because a swap moves the target's units as well as the dragged ones.
    // Only the totals are checked, not where the units end up.
    woodBefore = Total("Wood");
    stoneBefore = Total("Stone");
    Drag(Inv(0), At(c.target ? Inv(1) : Inv(0)), c.split);
    EXPECT_EQ(Total("Wood"), woodBefore) << c.name << " " << c.source << " onto " << c.target;
    EXPECT_EQ(Total("Stone"), stoneBefore) << c.name << " " << c.source << " onto " << c.target;
    EXPECT_FALSE(screen.dragHandler->IsDragging());
  }
}

TEST_F(InventoryTest, DropsOutsideSpawnInTheWorldOrComeBack) {
  Open();
  Put(Inv(0), "Stone", 4);
  Put(Inv(1), "Campfire", 1);
  Put(Inv(2), "Rock", 2);  // no world object
  Vector2 outside{60, 1000};
  // Proves that no UI element lies under the point. If the layout ever grew over it, the test
  // would stop here instead of checking an ordinary drop on the UI.
  ASSERT_EQ(events()->Raycast(outside), nullptr);

  Drag(Inv(0), outside);
  EXPECT_FALSE(Inv(0)->HasItem());
  auto pickups = scene().FindObjectsOfType<Pickup>();
  // A stack of 4 makes one pickup, not four.
  ASSERT_EQ(pickups.size(), 1u);
  EXPECT_EQ(pickups[0]->item->CurrentInStack(), 4) << "the very stack travels with the pickup";

  Drag(Inv(1), outside);
  EXPECT_EQ(NameIn(Inv(1)), "Campfire") << "a building piece returns";
  // Rock names no world object, so there is nothing to spawn and the stack has to return.
  Drag(Inv(2), outside);
  EXPECT_EQ(Count(Inv(2)), 2);
  // The Campfire's template carries a Pickup too, so a wrongly spawned one would raise this count
  // above the single Stone pickup.
  EXPECT_EQ(scene().FindObjectsOfType<Pickup>().size(), 1u);
}

TEST_F(InventoryTest, QuickTransferAndAddAllMoveOnlyWhatFits) {
  Open();
  // The hotbar takes 6 x 10 = 60 Wood and holds 58, so 2 of the 7 below fit and 5 stay behind.
  for (int i = 0; i < 6; ++i) Put(Bar(i), "Wood", i == 5 ? 8 : 10);  // room for 2 wood in the hotbar
  Put(Inv(0), "Wood", 7);
  events()->SetKeyHeld(UIKey::LeftShift, true);
  // Press and release at the same point with no move between them, so this is a click with Shift
  // held and no drag starts.
  events()->InjectPointerDown(At(Inv(0)));
  events()->InjectPointerUp(At(Inv(0)));
  events()->SetKeyHeld(UIKey::LeftShift, false);
  EXPECT_EQ(Count(Bar(5)), 10);
  EXPECT_EQ(Count(Inv(0)), 5) << "what did not fit stays";

  // Everything from the hotbar (60 wood) into an inventory with room for 5 + 5 x 10.
  for (int i = 1; i < 24; ++i) Put(Inv(i), "Axe", 1);
  // Slots 19 to 23 are freed again. With the 5 Wood in Inv(0) that leaves room for 55 of the 60 in
  // the hotbar, so 5 must remain there.
  for (int i = 19; i < 24; ++i) Inv(i)->ItemHolder()->SetItem(nullptr);
  int before = Total("Wood");
  screen.inventory->AddAllFrom(*screen.hotbar);
  EXPECT_EQ(Total("Wood"), before);
  EXPECT_EQ(screen.hotbar->GetItemCount("Wood"), 5);
}

TEST_F(InventoryTest, ClosingOrDyingMidDragPutsTheStackBack) {
  Open();
  Put(Inv(3), "Stone", 9);
  events()->InjectPointerDown(At(Inv(3)));
  events()->InjectPointerMove(At(Inv(3)) + Vector2{50, 0});
  ASSERT_TRUE(screen.dragHandler->IsDragging());
  // A drag without a split empties the slot, so for now the stack exists only in the drag handler
  // and would be lost if closing did not return it.
  EXPECT_FALSE(Inv(3)->HasItem());
  // Death comes within the 0.5 s of the last change and still closes.
  player->Death.Send();
  EXPECT_TRUE(controller()->IsClosed());
  EXPECT_FALSE(screen.dragHandler->IsDragging());
  EXPECT_EQ(Count(Inv(3)), 9);
  // The pointer is still down when the drag is cancelled. Its late release must not drop the stack
  // again, neither into Inv(5) nor as a second copy.
  events()->InjectPointerUp(At(Inv(5)));
  EXPECT_EQ(Count(Inv(3)), 9);
  EXPECT_FALSE(Inv(5)->HasItem());
}

TEST_F(InventoryTest, StateChangesAreSpacedByHalfASecond) {
  EXPECT_TRUE(controller()->SetState.Try(ET::InventoryState::Normal));
  StepSeconds(0.3f);
  // Only 0.3 s have passed since the inventory opened, so the change is refused and the state
  // stays Normal.
  EXPECT_FALSE(controller()->SetState.Try(ET::InventoryState::Closed));
  EXPECT_TRUE(controller()->State.Is(ET::InventoryState::Normal));
  StepSeconds(0.3f);
  // 0.6 s after the opening but only 0.3 s after the refused attempt, so success here shows that a
  // refused change does not restart the wait.
  EXPECT_TRUE(controller()->SetState.Try(ET::InventoryState::Closed));
}

TEST_F(InventoryTest, SavesAndLoadsTheStoredKeys) {
  Put(Inv(3), "Wood", 7);
  Put(Bar(0), "Axe", 1);
  // Lowered from the default on purpose: after the Restart below the Axe has 50 again, because the
  // durability does not come back with the stored item.
  Bar(0)->CurrentItem()->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{10, 50});
  Put(screen.equipment[0]->Slots[0], "Helmet", 1);
  Inv(4)->ItemHolder()->TryAddItem(database->FindItem("Stone"), 0);  // a stack of 0
  // Written beforehand so that the missing key after SaveGame proves an old entry is removed, not
  // merely that none was added.
  Prefs::SetString("EnvanterEsyalar_4", "Stone");
  controller()->SaveGame();
  EXPECT_EQ(Prefs::GetString("EnvanterEsyalar_3"), "Wood");
  EXPECT_EQ(Prefs::GetInt("EnvanterEsyalarAmount_3"), 7);
  EXPECT_FALSE(Prefs::HasKey("EnvanterEsyalar_4")) << "a stack of 0 is not a real item";
  EXPECT_FALSE(Prefs::HasKey("EnvanterEsyalarAmount_4"));
  // The save also clears the slot itself, since a holder with a stack of 0 still answers true to
  // HasItem.
  EXPECT_FALSE(Inv(4)->HasItem());
  EXPECT_EQ(Prefs::GetString("HotbarEsyalar_0"), "Axe");
  EXPECT_EQ(Prefs::GetString("EquipmentEsyalar_0"), "Helmet");
  EXPECT_EQ(Prefs::GetInt("EquipmentEsyalarAmount_0"), 1) << "the count is written as well as read";
  EXPECT_EQ(Prefs::GetInt("Saved"), 0);
  EXPECT_TRUE(log.Contains("Game Saved"));

  // A stored count of 0 loads as 1; an unknown name is skipped.
  Prefs::SetString("EnvanterEsyalar_2", "Stone");
  Prefs::SetInt("EnvanterEsyalarAmount_2", 0);
  Prefs::SetString("EnvanterEsyalar_5", "Dragon Egg");
  // With firstTime at 1 the hotbar is loaded as well. The value 0 is tried further down.
  Prefs::SetInt("firstTime", 1);
  Restart();
  EXPECT_EQ(Count(Inv(3)), 7);
  EXPECT_EQ(NameIn(Inv(2)), "Stone");
  EXPECT_EQ(Count(Inv(2)), 1);
  EXPECT_FALSE(Inv(5)->HasItem());
  ASSERT_EQ(NameIn(Bar(0)), "Axe");
  EXPECT_FLOAT_EQ(Bar(0)->CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 50) << "fresh properties";
  EXPECT_EQ(NameIn(screen.equipment[0]->Slots[0]), "Helmet");
  EXPECT_TRUE(log.Contains("HotbarEsyalar_: Axe", LogLevel::Debug));

  // A game never saved starts with an empty hotbar.
  Prefs::SetInt("firstTime", 0);
  Restart();
  EXPECT_FALSE(Bar(0)->HasItem());
  EXPECT_EQ(Count(Inv(3)), 7);
}

TEST_F(InventoryTest, TheWholeGameSaveWritesTheInventoryOnlyOnceItHasLoaded) {
  Prefs::SetString("EnvanterEsyalar_3", "Wood");
  Prefs::SetInt("EnvanterEsyalarAmount_3", 7);
  Prefs::SetInt("firstTime", 1);
  scene().DestroyImmediate(screen.root);
  // Build is called without the Step that BuildScreen adds, which leaves the screen created but
  // not yet loaded.
  screen = InventoryScreen::Build(canvasGo->transform());
  // The window loses focus before the first frame: the holders are still empty.
  GameSave::SaveAll("focus");
  // Writing out the empty holders at this point would have erased the stored 7 Wood.
  EXPECT_EQ(Prefs::GetString("EnvanterEsyalar_3"), "Wood");
  Step();
  EXPECT_EQ(Count(Inv(3)), 7);
  // The counterpart: after loading, an empty slot is a real state, and the same SaveAll call must
  // remove its key.
  Inv(3)->ItemHolder()->SetItem(nullptr);
  GameSave::SaveAll("autosave");
  EXPECT_FALSE(Prefs::HasKey("EnvanterEsyalar_3")) << "once loaded, the save writes what is there";
}

TEST_F(InventoryTest, StoredEquipmentLoadsOnlyIntoASlotThatAllowsIt) {
  // A store edited by hand (or by an older build): Wood in the Helmet slot, a Vest in Chest.
  Prefs::SetInt("firstTime", 1);
  Prefs::SetString("EquipmentEsyalar_0", "Wood");
  Prefs::SetInt("EquipmentEsyalarAmount_0", 10);
  // No amount is stored along with the Vest, and it must still load.
  Prefs::SetString("EquipmentEsyalar_1", "Vest");
  Restart();
  ASSERT_EQ(screen.equipment[0]->Name(), "Helmet");
  EXPECT_FALSE(screen.equipment[0]->Slots[0]->HasItem()) << "Wood is no helmet";
  EXPECT_EQ(controller()->GetItemCount("Wood"), 10) << "the refused stack went into the inventory";
  EXPECT_EQ(NameIn(screen.equipment[1]->Slots[0]), "Vest");
  EXPECT_TRUE(log.Contains("The saved 'Wood' does not belong in the Helmet slot; it was put into the inventory.",
                           LogLevel::Warning));

  // With no room in the inventory the stack lands at the player's feet, not nowhere.
  for (int i = 0; i < static_cast<int>(screen.inventory->Slots.size()); ++i) Prefs::SetString("EnvanterEsyalar_" + std::to_string(i), "Rock");
  Restart();
  EXPECT_FALSE(screen.equipment[0]->Slots[0]->HasItem());
  // No slot can take the Wood now, so the 10 units are found through the Pickup part of Total.
  EXPECT_EQ(Total("Wood"), 10);
}

TEST_F(InventoryTest, StartingItemsGoOnlyIntoANewGame) {
  // Creates a fresh component with its lists filled before the next frame. Call it before Restart,
  // so that it takes part in that start.
  auto setup = [&] {
    auto* startup = Create("Startup")->AddComponent<StartupItems>();
    startup->m_InventoryItems = {{"Wood", 5}, {"Stone", 3}};
    startup->m_HotbarItems = {{"Axe", 1}};
    return startup;
  };
  Prefs::SetInt("SelectedLevel", 2);
  GameObject* startup = setup()->gameObject();
  Restart();
  EXPECT_EQ(controller()->GetItemCount("Wood"), 5);
  EXPECT_EQ(screen.hotbar->GetItemCount("Axe"), 1);
  EXPECT_EQ(screen.hotbar->GetItemCount("Building Plan"), 0) << "not in this database";
  EXPECT_TRUE(log.Contains("Startup item Checking the level nmber for journel"));

  // The global save marks the game as saved; continuing twice keeps what there is.
  controller()->SaveGame();
  Prefs::SetInt("firstTime", 1);
  // If the starting items were handed out again, Wood would be 10 after the first run. The second
  // run shows that continuing repeatedly adds nothing either.
  for (int run = 0; run < 2; ++run) {
    scene().DestroyImmediate(startup);
    startup = setup()->gameObject();
    Restart();
    EXPECT_EQ(controller()->GetItemCount("Wood"), 5) << run;
    EXPECT_EQ(screen.hotbar->GetItemCount("Axe"), 1) << run;
  }
}

TEST_F(InventoryTest, HitsWearArmourByOnePoint) {
  // The Cap has a durability of 1, so a single hit uses it up. The Jacket is set to 5 below and
  // must survive with 4.
  Put(screen.equipment[0]->Slots[0], "Cap", 1);
  Put(screen.equipment[1]->Slots[0], "Jacket", 1);
  screen.equipment[1]->Slots[0]->CurrentItem()->GetPropertyValue("Durability")->SetValue(
      ItemProperty::Type::Float, ItemProperty::Float{5, 9});
  // The fixture adds no health component, so this tryer accepts each change and lets the event go
  // through.
  player->ChangeHealth.SetTryer([](HealthEventData&) { return true; });
  HealthEventData heal(10);
  // A positive change is healing and must not wear anything. If it did, the Cap would already be
  // gone before the hit.
  player->ChangeHealth.Try(heal);
  EXPECT_TRUE(screen.equipment[0]->Slots[0]->HasItem());
  HealthEventData hit(-1);
  player->ChangeHealth.Try(hit);
  EXPECT_FALSE(screen.equipment[0]->Slots[0]->HasItem()) << "worn out";
  EXPECT_FLOAT_EQ(screen.equipment[1]->Slots[0]->CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 4);
}

TEST_F(InventoryTest, CollectionsByNameAndCounts) {
  // Starts at -1 so that the 0 checked below must have been written by the failed call.
  int added = -1;
  EXPECT_FALSE(controller()->AddItemToCollection("Wood", 5, "Backpack", added));
  EXPECT_EQ(added, 0);
  EXPECT_TRUE(log.Contains("No collection with the name 'Backpack' was found! No item added.", LogLevel::Warning));
  EXPECT_FALSE(controller()->AddItemToCollection("Dragon Egg", 5, "Inventory", added));
  // 25 Wood is more than one stack holds, so it spreads over three slots, and added reports the
  // sum over them.
  EXPECT_TRUE(controller()->AddItemToCollection("Wood", 25, "Inventory", added));
  EXPECT_EQ(added, 25);
  EXPECT_TRUE(controller()->AddItemToCollection("Wood", 4, "Hotbar", added));
  EXPECT_EQ(controller()->GetItemCount("Wood"), 25) << "the hotbar is not counted";
  // 12 is more than one stack of Wood can hold, so the removal has to go on into another slot: 25
  // - 12 = 13.
  controller()->RemoveItems("Wood", 12);
  EXPECT_EQ(controller()->GetItemCount("Wood"), 13);
  EXPECT_EQ(screen.gui->GetContainer("Attic"), nullptr);
  EXPECT_TRUE(log.Contains("No container with the name Attic found!", LogLevel::Error));
}

TEST_F(InventoryTest, WornPiecesShowOnTheBody) {
  auto* body = Create("Body")->AddComponent<CharacterEquipment>();
  GameObject* jacket = Create("Jacket Model", body->transform());
  GameObject* vest = Create("Vest Model", body->transform());
  GameObject* underwear = Create("Underwear", body->transform());
  jacket->SetActive(false);
  vest->SetActive(false);
  body->m_EquipmentPieces = {{"Jacket", jacket, {}}, {"Vest", vest, {}}};
  body->m_Underwear = underwear;
  // Gives the component its first frame before anything is worn. The changes after this are
  // checked without another Step.
  Step();
  Slot* chest = screen.equipment[1]->Slots[0];
  Put(chest, "Jacket", 1);
  EXPECT_TRUE(jacket->activeSelf());
  EXPECT_FALSE(underwear->activeSelf());
  // Replaces the Jacket directly, with no empty slot in between, so one change must hide the old
  // model and show the new one. The underwear returns because the Vest lacks the Disable Underwear
  // property.
  Put(chest, "Vest", 1);
  EXPECT_FALSE(jacket->activeSelf());
  EXPECT_TRUE(vest->activeSelf());
  EXPECT_TRUE(underwear->activeSelf());
}

TEST_F(InventoryTest, ALongPressOnATouchScreenSplits) {
  Open();
  std::string hint;
  screen.dragHandler->HintRequested.AddListener([&](const std::string& h) { hint = h; });
  Put(Inv(0), "Wood", 6);
  // Passing a finger id makes these events a touch instead of the mouse, and the same id must be
  // used from press to release.
  const int finger = 0;
  events()->InjectPointerDown(At(Inv(0)), PointerButton::Left, finger);
  // The finger rests for half a second before it moves. That long press asks for the split, with
  // no Control key held, and 6 becomes 3 and 3.
  StepSeconds(0.5f);
  events()->InjectPointerMove(At(Inv(0)) + Vector2{40, 0}, finger);
  events()->InjectPointerMove(At(Inv(1)), finger);
  events()->InjectPointerUp(At(Inv(1)), PointerButton::Left, finger);
  EXPECT_EQ(Count(Inv(0)), 3);
  EXPECT_EQ(Count(Inv(1)), 3);
  EXPECT_EQ(hint, ItemDragHandler::kTouchSplitHint);

  // A quick touch drag moves the whole stack, and the hint is not repeated.
  hint.clear();
  // The move follows the press with no time passing, so this is not a long press and the 3 Wood
  // travel together.
  events()->InjectPointerDown(At(Inv(1)), PointerButton::Left, finger);
  events()->InjectPointerMove(At(Inv(1)) + Vector2{40, 0}, finger);
  events()->InjectPointerMove(At(Inv(2)), finger);
  events()->InjectPointerUp(At(Inv(2)), PointerButton::Left, finger);
  EXPECT_EQ(Count(Inv(2)), 3);
  EXPECT_FALSE(Inv(1)->HasItem());
  EXPECT_TRUE(hint.empty());
}

}  // namespace
}  // namespace Thornvale
