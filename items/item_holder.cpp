#include "items/item_holder.h"

#include <algorithm>

namespace Thornvale {

ItemHolder::~ItemHolder() { Unwatch(m_CurrentItem); }

void ItemHolder::Watch(const SavableItemPtr& item) {
  if (!item) return;
  item->StackChanged.AddListener(this, &ItemHolder::On_StackChanged);
  item->PropertyChanged.AddListener(this, &ItemHolder::On_PropertyChanged);
}

void ItemHolder::Unwatch(const SavableItemPtr& item) {
  if (!item) return;
  item->StackChanged.RemoveListener(this, &ItemHolder::On_StackChanged);
  item->PropertyChanged.RemoveListener(this, &ItemHolder::On_PropertyChanged);
}

void ItemHolder::On_StackChanged() { Updated.Send(*this); }
void ItemHolder::On_PropertyChanged(ItemProperty::Value&) { Updated.Send(*this); }

bool ItemHolder::TryAddItem(const ItemDataPtr& itemData, int amount, int& added,
                            const std::vector<ItemProperty::ValuePtr>* custom) {
  added = 0;
  // A negative amount would take units away through the back door.
  if (!itemData || amount < 0) return false;
  if (!m_CurrentItem) {
    // An empty holder takes a stack even for an amount of 0; such a stack of 0 is never saved
    // (see the inventory's save), so it cannot come back as a real item.
    auto item = SavableItem::Create(itemData, 1, custom);
    item->SetCurrentInStack(0);
    m_CurrentItem = item;
    Watch(item);
  } else if (m_CurrentItem->Id() != itemData->Id()) {
    return false;
  }
  int stackSize = std::max(1, itemData->StackSize());
  int oldCount = m_CurrentItem->CurrentInStack();
  int newCount = std::max(oldCount, std::min(stackSize, oldCount + amount));
  m_CurrentItem->SetCurrentInStack(newCount);
  added = newCount - oldCount;
  Updated.Send(*this);
  return added > 0;
}

void ItemHolder::SetItem(SavableItemPtr item) {
  Unwatch(m_CurrentItem);
  m_CurrentItem = std::move(item);
  Watch(m_CurrentItem);
  Updated.Send(*this);
}

void ItemHolder::RemoveFromStack(int amount, int& removed) {
  removed = 0;
  if (!m_CurrentItem || amount <= 0) return;
  int count = m_CurrentItem->CurrentInStack();
  if (amount < count) {
    m_CurrentItem->SetCurrentInStack(count - amount);
    removed = amount;
    Updated.Send(*this);
  } else {
    removed = count;
    SetItem(nullptr);
  }
}

}  // namespace Thornvale
