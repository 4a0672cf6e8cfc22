#pragma once
// Adding to the inventory as it is stored, for the screens outside play (the shop on the main
// menu): the same keys the inventory saves and loads, stacks filled up to their size first,
// then empty slots. The next game starts with what was added.
#include <string>

namespace Thornvale {

struct StoredInventory {
  // The inventory's slot count in play.
  static constexpr int kSlots = 24;
  // Answers how many were added (fewer than `amount` when the stored inventory is full).
  static int Add(const std::string& itemName, int amount);
  static int Count(const std::string& itemName);
};

}  // namespace Thornvale
