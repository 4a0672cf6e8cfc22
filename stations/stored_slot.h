#pragma once
// One station slot in the key-value store: the item's name under one key, the stack's count
// under another; an empty slot deletes both, so nothing stale comes back.
#include <string>

#include "items/item_database.h"
#include "items/item_holder.h"

namespace Thornvale::StoredSlot {

void Save(const std::string& nameKey, const std::string& amountKey, const ItemHolderPtr& holder);
// Fills `holder` from the store when it names an item the database knows.
void Load(const ItemDatabase& database, const std::string& nameKey, const std::string& amountKey,
          const ItemHolderPtr& holder);

}  // namespace Thornvale::StoredSlot
