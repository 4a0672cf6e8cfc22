/*
 * Edits the inventory directly in Prefs, where each slot is a name and an amount under keys ending
 * in its index, and an empty name means a free slot.
 */
#include "economy/stored_inventory.h"

#include <algorithm>

#include "core/game_controller.h"
#include "items/item_database.h"
#include "platform/prefs/prefs.h"

namespace Thornvale {

namespace {
constexpr const char* kNameKey = "EnvanterEsyalar_";
constexpr const char* kAmountKey = "EnvanterEsyalarAmount_";
}  // namespace

int StoredInventory::Add(const std::string& itemName, int amount) {
  const auto db = GameController::ItemDatabase();
  const ItemDataPtr item = db ? db->FindItem(itemName) : nullptr;
  if (!item || amount <= 0) return 0;
  const int stack = std::max(1, item->StackSize());
  int left = amount;
  // First onto stacks of the same item, then into empty slots.
  for (int pass = 0; pass < 2 && left > 0; ++pass)
    for (int i = 0; i < kSlots && left > 0; ++i) {
      const std::string index = std::to_string(i);
      const std::string name = Prefs::GetString(kNameKey + index);
      // A named slot holds at least one item, even if its stored amount is missing or 0; Count
      // uses the same rule.
      const int have = name.empty() ? 0 : std::max(1, Prefs::GetInt(kAmountKey + index));
      if ((pass == 0 && name != item->Name()) || (pass == 1 && !name.empty())) continue;
      const int put = std::min(left, stack - have);
      // Full or overfull stacks give zero or less.
      if (put <= 0) continue;
      Prefs::SetString(kNameKey + index, item->Name());
      Prefs::SetInt(kAmountKey + index, have + put);
      left -= put;
    }
  if (left < amount) Prefs::Save();
  return amount - left;
}

int StoredInventory::Count(const std::string& itemName) {
  int count = 0;
  for (int i = 0; i < kSlots; ++i) {
    const std::string index = std::to_string(i);
    if (Prefs::GetString(kNameKey + index) == itemName) count += std::max(1, Prefs::GetInt(kAmountKey + index));
  }
  return count;
}

}  // namespace Thornvale
