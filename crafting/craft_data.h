#pragma once
// One craft request: which item, how many units.
#include "items/item_data.h"

namespace Thornvale {

struct CraftData {
  ItemDataPtr Result;
  int Amount = 1;
};

}  // namespace Thornvale
