#pragma once
// One loot entry: a named item, or a random one from the database.
#include <string>

#include "items/item_database.h"
#include "items/savable_item.h"

namespace Thornvale {

class ItemToGenerate {
 public:
  bool m_Random = false;
  std::string m_CustomName;
  int m_StackSize = 1;

  // The database is the game's (GameController::ItemDatabase) unless one is given.
  bool TryGenerate(SavableItemPtr& runtimeItem, const ItemDatabase* database = nullptr) const;
  ItemDataPtr GenerateItemData(const ItemDatabase* database = nullptr) const;
};

}  // namespace Thornvale
