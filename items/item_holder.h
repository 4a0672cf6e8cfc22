#pragma once
// The content of one slot: a stack or nothing. Owned by the inventory or a station, shown by a
// slot; `Updated` tells the slot to redraw whenever the stack, its count or a property changes.
#include <memory>
#include <vector>

#include "core/message.h"
#include "items/savable_item.h"

namespace Thornvale {

// Shared by its owner and whoever shows it; others keep a weak_ptr (weak_from_this()).
class ItemHolder : public std::enable_shared_from_this<ItemHolder> {
 public:
  ItemHolder() = default;
  ~ItemHolder();
  ItemHolder(const ItemHolder&) = delete;
  ItemHolder& operator=(const ItemHolder&) = delete;

  Message<ItemHolder&> Updated;

  const SavableItemPtr& CurrentItem() const { return m_CurrentItem; }
  bool HasItem() const { return m_CurrentItem != nullptr; }

  // Adds up to `amount` units of `itemData`, at most up to its stack size. An empty holder takes a
  // new stack (with `custom` property values when given). True when anything was added. A
  // negative amount changes nothing.
  bool TryAddItem(const ItemDataPtr& itemData, int amount, int& added,
                  const std::vector<ItemProperty::ValuePtr>* custom = nullptr);
  bool TryAddItem(const ItemDataPtr& itemData, int amount) {
    int added = 0;
    return TryAddItem(itemData, amount, added);
  }
  void SetItem(SavableItemPtr item);
  void RemoveFromStack(int amount, int& removed);
  void RemoveFromStack(int amount) {
    int removed = 0;
    RemoveFromStack(amount, removed);
  }

 private:
  void On_StackChanged();
  void On_PropertyChanged(ItemProperty::Value& value);
  void Watch(const SavableItemPtr& item);
  void Unwatch(const SavableItemPtr& item);

  SavableItemPtr m_CurrentItem;
};

using ItemHolderPtr = std::shared_ptr<ItemHolder>;
using ItemHolderList = std::vector<ItemHolderPtr>;

}  // namespace Thornvale
