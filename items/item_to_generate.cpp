/*
 * Turns a loot entry into item data or a new stack: TryGenerate lets GenerateItemData choose the
 * kind, then sets the count and builds the stack.
 */
#include "items/item_to_generate.h"

#include "core/game_controller.h"
#include "platform/math/random.h"

namespace Thornvale {

namespace {
// `keep` lives in the caller, so the handle is held while the raw pointer is in use.
const ItemDatabase* Resolve(const ItemDatabase* given, ItemDatabasePtr& keep) {
  if (given) return given;
  keep = GameController::ItemDatabase();
  return keep.get();
}
}  // namespace

ItemDataPtr ItemToGenerate::GenerateItemData(const ItemDatabase* database) const {
  ItemDatabasePtr keep;
  const ItemDatabase* db = Resolve(database, keep);
  if (!db) return nullptr;
  ItemDataPtr data;
  if (!m_Random) {
    db->FindItemByName(m_CustomName, data);
    return data;
  }
  // The last item of the database is never drawn.
  int count = db->GetItemCount();
  if (count < 2) return nullptr;
  db->FindItemById(Random::RangeInt(0, count - 1), data);
  return data;
}

bool ItemToGenerate::TryGenerate(SavableItemPtr& runtimeItem, const ItemDatabase* database) const {
  runtimeItem = nullptr;
  ItemDataPtr data = GenerateItemData(database);
  if (!data) return false;
  // A random stack size of 25 gives 25 / 10 + 1 = 3 units, and 1 gives 1.
  int count = m_Random ? data->StackSize() / 10 + 1 : m_StackSize;
  runtimeItem = SavableItem::Create(data, count);
  return true;
}

}  // namespace Thornvale
