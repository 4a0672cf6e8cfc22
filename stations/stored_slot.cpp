/*
 * Writes one item holder to a pair of preference keys and rebuilds its stack from them, looking
 * the item up by name.
 */
#include "stations/stored_slot.h"

#include "items/savable_item.h"
#include "platform/prefs/prefs.h"

namespace Thornvale::StoredSlot {

void Save(const std::string& nameKey, const std::string& amountKey, const ItemHolderPtr& holder) {
  if (holder->HasItem() && holder->CurrentItem()->CurrentInStack() > 0) {
    Prefs::SetString(nameKey, holder->CurrentItem()->Name());
    Prefs::SetInt(amountKey, holder->CurrentItem()->CurrentInStack());
  } else {
    Prefs::DeleteKey(nameKey);
    Prefs::DeleteKey(amountKey);
  }
}

void Load(const ItemDatabase& database, const std::string& nameKey, const std::string& amountKey,
          const ItemHolderPtr& holder) {
  ItemDataPtr data;
  // When the name isn't found the holder is left untouched, so Load doesn't empty a slot that
  // already holds something.
  if (database.FindItemByName(Prefs::GetString(nameKey), data))
    holder->SetItem(SavableItem::Create(data, Prefs::GetInt(amountKey)));
}

}  // namespace Thornvale::StoredSlot
