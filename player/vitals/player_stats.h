#pragma once
// The player's defense: the sum of the "Defense" of every worn piece of equipment.
#include "core/entity_behaviour.h"
#include "items/item_holder.h"

namespace Thornvale {

class PlayerStats : public PlayerBehaviour {
 public:
  // The inventory's equipment holders, taken when the component starts.
  ItemHolderList m_EquipmentHolders;

  // Recounts the defense; `holder` is the one that changed.
  void On_EquipmentChanged(ItemHolder& holder);

  void Start() override;

 private:
  void UpdateDefense();
};

}  // namespace Thornvale
