#pragma once
// Adding and removing items across an ordered list of holders, or of anything that shows a holder
// (the slots of a container): strictly by position, the first holder that is empty or holds the
// same item takes what fits.
#include <string>
#include <type_traits>
#include <vector>

#include "items/item_holder.h"

namespace Thornvale {

struct CollectionUtils {
  static void AddItem(const ItemDataPtr& itemData, int amount, const ItemHolderList& holders, int& added,
                      const std::vector<ItemProperty::ValuePtr>* custom = nullptr) {
    added = 0;
    if (!itemData || amount <= 0) return;
    for (const auto& h : holders) {
      if (added >= amount) break;
      int a = 0;
      if (h) h->TryAddItem(itemData, amount - added, a, custom);
      added += a;
    }
  }
  static void AddItem(const ItemDataPtr& itemData, int amount, const ItemHolderList& holders,
                      const std::vector<ItemProperty::ValuePtr>* custom = nullptr) {
    int added = 0;
    AddItem(itemData, amount, holders, added, custom);
  }

  static void RemoveItems(const std::string& itemName, int amount, const ItemHolderList& holders, int& removed) {
    removed = 0;
    for (const auto& h : holders) {
      if (removed >= amount) break;
      if (!h || !h->HasItem() || h->CurrentItem()->Name() != itemName) continue;
      int r = 0;
      h->RemoveFromStack(amount - removed, r);
      removed += r;
    }
  }

  // The same over slots: a list of pointers or handles to anything whose `ItemHolder()` gives the
  // holder it shows. A slot that is gone counts as no holder.
  template <class SlotPtr>
    requires(!std::is_same_v<SlotPtr, ItemHolderPtr>)
  static void AddItem(const ItemDataPtr& itemData, int amount, const std::vector<SlotPtr>& slots, int& added,
                      const std::vector<ItemProperty::ValuePtr>* custom = nullptr) {
    AddItem(itemData, amount, HoldersOf(slots), added, custom);
  }
  template <class SlotPtr>
    requires(!std::is_same_v<SlotPtr, ItemHolderPtr>)
  static void RemoveItems(const std::string& itemName, int amount, const std::vector<SlotPtr>& slots, int& removed) {
    RemoveItems(itemName, amount, HoldersOf(slots), removed);
  }

  template <class SlotPtr>
  static ItemHolderList HoldersOf(const std::vector<SlotPtr>& slots) {
    ItemHolderList holders;
    holders.reserve(slots.size());
    for (const SlotPtr& s : slots) holders.push_back(s ? s->ItemHolder() : nullptr);
    return holders;
  }
};

}  // namespace Thornvale
