#pragma once
// Something in the world that carries a stack (a pickup lying on the ground). An item dropped
// from the inventory hands its very stack to the carrier on its world object, so count and
// wear travel with it.
#include "items/savable_item.h"

namespace Thornvale {

struct IItemCarrier {
  virtual ~IItemCarrier() = default;
  virtual void SetCarriedItem(SavableItemPtr item) = 0;
};

}  // namespace Thornvale
