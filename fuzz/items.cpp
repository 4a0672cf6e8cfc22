// Any bytes as the item database: loading reports problems in words and never crashes, and a
// database it accepts formats every description line of every item safely.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

using namespace Thornvale;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetTerminalEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto root = JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!root) return 0;
  std::vector<std::string> errors;
  auto db = ItemDatabase::FromJson(*root, "items.json", errors);
  if (!db) return 0;
  for (const auto& category : db->Categories())
    for (const auto& item : category.Items()) {
      auto stack = SavableItem::Create(item, item->StackSize());
      for (int i = -1; i <= static_cast<int>(item->Descriptions().size()); ++i) (void)stack->GetDescription(i);
      for (const auto& value : stack->CurrentPropertyValues()) (void)value->ToString();
    }
  return 0;
}
