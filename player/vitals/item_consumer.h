#pragma once
// Lets the item details panel feed the player: on the player object, it applies the eating and
// drinking rules to the stack the panel shows.
#include "core/entity_behaviour.h"
#include "inventory/item_details_panel.h"
#include "player/vitals/item_consumption.h"

namespace Thornvale {

class ItemConsumer : public PlayerBehaviour, public IItemConsumer {
 public:
  bool TryConsume(PlayerEventHandler& player, ItemHolder& holder, float soundVolume) override {
    return m_Consumption.TryConsume(player, holder, soundVolume);
  }
  float SecondsUntilReady() const override { return m_Consumption.SecondsUntilReady(); }

 private:
  ItemConsumption m_Consumption;
};

}  // namespace Thornvale
