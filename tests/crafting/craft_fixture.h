/*
 * Sets up a scene in which crafting can be tested without a real game: the constructor parses the
 * item table into a database, gives it to a game controller and creates the player, camera, event
 * system and canvas. The screens are not built there; a derived test calls BuildScreen, which also
 * runs its AddScreens hook and one frame. Give, FillInventory and Has then act on the real
 * inventory container, while Dropped counts what ended up in the world. The hook tables are
 * static, so they are reset before and after each test.
 */
#pragma once
// A headless inventory screen with the crafting and station screens on it, over a small item
// database whose recipes and burn times are easy to count.
#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "crafting/craft_data.h"
#include "crafting/crafting_hooks.h"
#include "crafting/crafting_screen.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_carrier.h"
#include "platform/data/json.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "player/movement/player_input_handler.h"
#include "tests/support/fixture.h"

namespace Thornvale::Testing {

// A world object that takes a dropped stack.
class DroppedStack : public Component, public IItemCarrier {
 public:
  // Null until a stack is handed over, which is why Dropped tests it before reading the name.
  SavableItemPtr item;
  void SetCarriedItem(SavableItemPtr i) override { item = std::move(i); }
};

// The values are picked to tell cases apart. Rope takes no time, an Axe 2 s and a Club 10 s. Axe
// is shown as "Stone Axe", so a mix-up of name and display name is noticed. Cooked Meat stacks to
// 2 while Raw Meat stacks to 5, and the last category has no items. Tests compute with these
// numbers, so a change here changes their expected results.
inline constexpr const char* kCraftItems = R"({"categories":[
  {"name":"Materials","items":[
    {"name":"Wood","stackSize":10,"worldObject":"Pickup",
     "properties":[{"name":"Fuel Time","type":"Float","current":1,"default":1}]},
    {"name":"Stone","stackSize":20,"worldObject":"Pickup"},
    {"name":"Rope","stackSize":10,"worldObject":"Pickup","descriptions":["A coil."],
     "recipe":{"duration":0,"requiredItems":[{"name":"Wood","amount":1}]}}]},
  {"name":"Food","items":[
    {"name":"Raw Meat","stackSize":5,"worldObject":"Pickup","properties":[
      {"name":"Burn Time","type":"Float","current":0.5,"default":0.5},
      {"name":"Burn Result","type":"String","value":"Cooked Meat"}]},
    {"name":"Raw Fish","stackSize":5,"worldObject":"Pickup","properties":[
      {"name":"Burn Time","type":"Float","current":0.3,"default":0.3},
      {"name":"Burn Result","type":"String","value":"Cooked Fish"}]},
    {"name":"Cooked Meat","stackSize":2,"worldObject":"Pickup"},
    {"name":"Cooked Fish","stackSize":5,"worldObject":"Pickup"}]},
  {"name":"Tools","items":[
    {"name":"Axe","displayName":"Stone Axe","worldObject":"Pickup","descriptions":["Chops trees."],
     "properties":[{"name":"Durability","type":"Float","current":100,"default":100}],
     "recipe":{"duration":2,"requiredItems":[{"name":"Wood","amount":2},{"name":"Stone","amount":1}]}},
    {"name":"Club","worldObject":"Pickup","descriptions":["Hits things."],
     "properties":[{"name":"Durability","type":"Float","current":10,"default":10}],
     "recipe":{"duration":10,"requiredItems":[{"name":"Wood","amount":10},{"name":"Stone","amount":5}]}}]},
  {"name":"Empty","items":[]}
]})";

class CraftTest : public EngineTest {
 protected:
  CraftTest() {
    // Clears whatever an earlier test left in the static hooks, before anything here can use them.
    CraftingHooks::Reset();
    PlayerControlHooks::Reset();
    Canvas::SetScreenSize({1920, 1080});
    std::string err;
    std::vector<std::string> errors;
    database = ItemDatabase::FromJson(*JsonValue::Parse(kCraftItems, err), "items.json", errors);
    // The message is evaluated only when the expectation fails, and then the list has a first
    // entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Whatever world object an item names, it gets a template with a DroppedStack on its root, so
    // any dropped item can be counted by Dropped.
    database->BindWorldObjects([](const std::string& name) {
      return MakeTemplate(name, [](GameObject& root) { root.AddComponent<DroppedStack>(); });
    });
    auto* gc = Create("Game Controller")->AddComponent<GameController>();
    // The controller gets the very database that Give and Request search, so the game and the
    // tests speak of the same items.
    gc->m_ItemDatabase = database;
    player = Create("Player")->AddComponent<PlayerEventHandler>();
    Create("World Camera", player->transform())->AddComponent<Camera>();
    Create("EventSystem")->AddComponent<EventSystem>();
    canvasGo = Create("Canvas");
    canvasGo->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  }
  ~CraftTest() override {
    CraftingHooks::Reset();
    PlayerControlHooks::Reset();
  }

  // The screen, then one frame so every piece has started.
  void BuildScreen() {
    // The order matters: the crafting screen is built onto the inventory screen, and AddScreens
    // comes after both so an override can use them. It can run again once the old root is
    // destroyed, as a test of saved state does.
    screen = InventoryScreen::Build(canvasGo->transform());
    crafting = CraftingScreen::Build(screen);
    AddScreens();
    Step();
  }
  // When BuildScreen is called from a constructor, C++ picks the override known to that
  // constructor's class; one in a class derived further is not reached.
  virtual void AddScreens() {}

  InventoryController* controller() { return screen.controller; }
  ItemContainer* inventory() { return screen.inventory; }
  // The outcome of TryAddItem is not passed on, so the count has to fit the room left.
  void Give(const char* name, int count) { inventory()->TryAddItem(database->FindItem(name), count); }
  int Has(const char* name) { return inventory()->GetItemCount(name); }
  // Fills every inventory slot with full stacks of `name`.
  void FillInventory(const char* name) {
    // SetItem replaces what the slot held, so materials given earlier are lost. Tests pay for a
    // craft first and fill afterwards.
    for (Slot* s : inventory()->Slots)
      s->ItemHolder()->SetItem(SavableItem::Create(database->FindItem(name), database->FindItem(name)->StackSize()));
  }
  CraftData Request(const char* name, int amount) { return CraftData{database->FindItem(name), amount}; }
  // Adds up units, not objects: a stack of 10 and one of 3 count as 13.
  int Dropped(const char* name) {
    int n = 0;
    for (auto* p : scene().FindObjectsOfType<DroppedStack>())
      if (p->item && p->item->Name() == name) n += p->item->CurrentInStack();
    return n;
  }

  ItemDatabasePtr database;
  PlayerEventHandler* player = nullptr;
  GameObject* canvasGo = nullptr;
  // Both are filled by BuildScreen; after the root is destroyed their pointers must not be used
  // until it has run again.
  InventoryScreen screen;
  CraftingScreen crafting;
};

}  // namespace Thornvale::Testing
