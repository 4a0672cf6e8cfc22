/*
 * Ties a held model to the inventory stack it stands for, and charges use to that stack.
 * Subclasses call WearOut after a hit or a shot, passing the stack that was used.
 */
#include "player/equipment/fp_object.h"

#include "inventory/inventory_controller.h"
#include "platform/time/time.h"

namespace Thornvale {

void FPObject::On_Draw(SavableItemPtr item) {
  // The state is filled in before Draw is sent, so listeners already see the new item and its
  // durability.
  IsEnabled = true;
  CorrespondingItem = std::move(item);
  LastDrawTime = Time::time();
  m_Durability = CorrespondingItem ? CorrespondingItem->GetPropertyValue(kDurability) : nullptr;
  Draw.Send();
}

void FPObject::On_Holster() {
  IsEnabled = false;
  Holster.Send();
}

void FPObject::WearOut(const SavableItemPtr& item) {
  if (!item) return;
  ItemProperty::Value* durability = item->GetPropertyValue(kDurability);
  if (!durability) return;
  ItemProperty::Float value = durability->Float();
  // This changes a copy, which SetValue stores back. A value of 1 drops to 0 and the stack goes; 2
  // drops to 1 and it stays.
  value.m_Current -= 1;
  durability->SetValue(ItemProperty::Type::Float, value);
  // Worn out at 0 or below; a value that skipped past 0 must not leave an unbreakable tool.
  if (value.m_Current > 0) return;

  PlayerEventHandler* player = Player();
  if (player && player->EquippedItem.Get() == item) {
    player->DestroyEquippedItem.Try();
  } else if (InventoryController* inventory = InventoryController::Instance()) {
    inventory->TryRemoveItem(item);
  }
}

}  // namespace Thornvale
