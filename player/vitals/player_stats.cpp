#include "player/vitals/player_stats.h"

#include "inventory/inventory_controller.h"

namespace Thornvale {

void PlayerStats::Start() {
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory) return;
  inventory->EquipmentChanged.AddListener(this, &PlayerStats::On_EquipmentChanged);
  m_EquipmentHolders = inventory->GetEquipmentHolders();
  // The equipment panel only reports changes it sees. Armour loaded from a saved game before it
  // listened, or worn out by the inventory itself, must still count, so every holder is watched
  // too and the sum is taken once now.
  for (const ItemHolderPtr& holder : m_EquipmentHolders)
    if (holder) holder->Updated.AddListener(this, &PlayerStats::On_EquipmentChanged);
  UpdateDefense();
}

void PlayerStats::On_EquipmentChanged(ItemHolder&) { UpdateDefense(); }

void PlayerStats::UpdateDefense() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  int defense = 0;
  for (const ItemHolderPtr& holder : m_EquipmentHolders) {
    if (!holder || !holder->HasItem()) continue;
    if (const ItemProperty::Value* value = holder->CurrentItem()->GetPropertyValue("Defense"))
      defense += value->Int().Current();
  }
  player->Defense.Set(defense);
}

}  // namespace Thornvale
