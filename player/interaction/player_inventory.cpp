/*
 * Gives static access to the player's inventory through the controllers' shared instances. A stack
 * is added directly to the GUI's container, while a named item goes through the inventory
 * controller; both report the units that went in, with 0 when their target is absent.
 */
#include "player/interaction/player_inventory.h"

#include "core/game_controller.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"

namespace Thornvale {

namespace {
// Returns the first container with the matching name, or null without a GUI or a match.
ItemContainer* InventoryContainer() {
  GUIController* gui = GUIController::Instance();
  if (!gui) return nullptr;
  for (ItemContainer* c : gui->Containers())
    if (c && c->Name() == PlayerInventory::kInventory) return c;
  return nullptr;
}
}  // namespace

bool PlayerInventory::IsOpen() {
  InventoryController* inventory = InventoryController::Instance();
  return inventory && !inventory->IsClosed();
}

const ItemDatabase* PlayerInventory::Database() {
  // An inventory that has no database of its own also falls back to the game's.
  if (InventoryController* inventory = InventoryController::Instance())
    if (inventory->Database()) return inventory->Database().get();
  return GameController::ItemDatabase().get();
}

int PlayerInventory::Add(const SavableItemPtr& item) {
  ItemContainer* container = InventoryContainer();
  // An item without its data is refused here, before the container sees it.
  if (!container || !item || !item->ItemData) return 0;
  int added = 0;
  container->TryAddItem(item, added);
  return added;
}

int PlayerInventory::Add(const std::string& itemName, int amount) {
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory) return 0;
  int added = 0;
  inventory->AddItemToCollection(itemName, amount, kInventory, added);
  return added;
}

}  // namespace Thornvale
