#pragma once
// What interaction and equipment need from the player's inventory, in one place: whether the
// inventory screen is open, and adding to the collection "Inventory" with the number that fitted.
#include <string>

#include "items/savable_item.h"

namespace Thornvale {

class ItemDatabase;

struct PlayerInventory {
  static constexpr const char* kInventory = "Inventory";

  // False when there is no inventory in the scene.
  static bool IsOpen();
  // The inventory's item database (the game's when the scene has no inventory).
  static const ItemDatabase* Database();
  // Adds what fits of the stack (clones of its properties) and answers how many units went in.
  static int Add(const SavableItemPtr& item);
  // Adds `amount` units of the named item; answers how many went in (0 for an unknown name).
  static int Add(const std::string& itemName, int amount);
};

}  // namespace Thornvale
