#include "inventory/startup_items.h"

#include "inventory/inventory_controller.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace Thornvale {

namespace {
// A game that was saved once already holds its starting items (or what the player made of them).
bool IsNewGame() { return Prefs::GetInt("firstTime") == 0; }

void Add(const char* collection, const std::string& name, int count) {
  int added = 0;
  if (auto* inventory = InventoryController::Instance()) inventory->AddItemToCollection(name, count, collection, added);
}
}  // namespace

void StartupItems::Awake() {
  instance = this;
  if (Prefs::GetInt("SelectedLevel") > 1) Log::Info("Startup item Checking the level nmber for journel");
}

void StartupItems::Start() {
  // The items go in once the inventory has loaded (and cleared the hotbar of a never-saved game);
  // if it has not started yet it calls AddStartingItems itself.
  if (auto* inventory = InventoryController::Instance(); inventory && inventory->HasLoaded()) AddStartingItems();
}

void StartupItems::AddStartingItems() {
  if (m_Added || !IsNewGame()) return;
  m_Added = true;
  if (Prefs::GetInt("SelectedLevel") > 1) Add("Hotbar", "Building Plan", 1);
  for (const ItemToAdd& i : m_InventoryItems) Add("Inventory", i.m_Name, i.m_Count);
  for (const ItemToAdd& i : m_HotbarItems) Add("Hotbar", i.m_Name, i.m_Count);
}

}  // namespace Thornvale
