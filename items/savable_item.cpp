/*
 * Keeps the count of one stack and its own clones of the property values, and passes their changes
 * on. The constructor clones the values and listens to each clone, so a watcher subscribes to the
 * stack once instead of to every value. While Initialized is false, lookups by name log an error
 * and find nothing; OnLoad binds the stack to the database and lifts that.
 */
#include "items/savable_item.h"

#include <algorithm>

#include "items/item_database.h"
#include "platform/log/log.h"
#include "platform/text/format.h"

namespace Thornvale {

SavableItem::SavableItem(ItemDataPtr data, int currentInStack, const std::vector<ItemProperty::ValuePtr>* custom)
    : ItemData(std::move(data)) {
  int stackSize = ItemData ? std::max(1, ItemData->StackSize()) : 1;
  // With a stack size of 20, a count of 0 becomes 1 and 50 becomes 20.
  m_CurrentInStack = currentInStack < 1 ? 1 : std::min(currentInStack, stackSize);
  // Custom values replace the item's defaults as a whole; the two are not merged. Without data the
  // source is this stack's own list, still empty here, so nothing is cloned.
  const auto& source = custom ? *custom : ItemData ? ItemData->PropertyValues() : m_CurrentPropertyValues;
  std::vector<ItemProperty::ValuePtr> clones;
  for (const auto& v : source)
    if (v) clones.push_back(v->GetClone());
  m_CurrentPropertyValues = std::move(clones);
  Initialized = ItemData != nullptr;
  Listen();
}

// The values are shared pointers and can outlive the stack, so the listeners must come off here.
SavableItem::~SavableItem() { StopListening(); }

const std::string& SavableItem::Name() const {
  static const std::string none;
  return ItemData ? ItemData->Name() : none;
}

void SavableItem::Listen() {
  for (auto& v : m_CurrentPropertyValues) v->Changed.AddListener(this, &SavableItem::On_PropertyChanged);
}

void SavableItem::StopListening() {
  for (auto& v : m_CurrentPropertyValues) v->Changed.RemoveListener(this, &SavableItem::On_PropertyChanged);
}

void SavableItem::On_PropertyChanged(ItemProperty::Value& changed) { PropertyChanged.Send(changed); }

// No clamping, unlike the constructor: ItemHolder relies on this to set a fresh stack to 0 before
// it adds units.
void SavableItem::SetCurrentInStack(int count) {
  m_CurrentInStack = count;
  StackChanged.Send();
}

bool SavableItem::CheckInitialized() const {
  if (Initialized) return true;
  Log::Error(
      "[SavableItem] - This SavableItem is not initialized, probably it was loaded and not initialized! (call OnLoad() "
      "after loading / deserializing).");
  return false;
}

// The stack keeps ownership of the returned value. If two properties share a name, the first is
// found.
ItemProperty::Value* SavableItem::GetPropertyValue(const std::string& name) const {
  if (!CheckInitialized()) return nullptr;
  for (auto& v : m_CurrentPropertyValues)
    if (v->Name() == name) return v.get();
  return nullptr;
}

bool SavableItem::HasProperty(const std::string& name) const { return GetPropertyValue(name) != nullptr; }

bool SavableItem::FindPropertyValue(const std::string& name, ItemProperty::Value*& value) const {
  value = GetPropertyValue(name);
  return value != nullptr;
}

std::string SavableItem::GetDescription(int index) const {
  if (!ItemData || index < 0 || index >= static_cast<int>(ItemData->Descriptions().size())) return "";
  const std::string& line = ItemData->Descriptions()[static_cast<size_t>(index)];
  // Every {n} in the line must name an existing property.
  for (std::size_t named : PlaceholderIndices(line)) {
    // Placeholders count from zero: with two properties, {1} is valid and {2} makes the whole
    // description empty.
    if (named >= m_CurrentPropertyValues.size()) {
      Log::Error(
          "[SavableItem] - You tried to access a property through the item description, but the property doesn't "
          "exist. The item name is: " +
          Name());
      return "";
    }
  }
  std::vector<FormatArg> args;
  for (auto& v : m_CurrentPropertyValues) args.emplace_back(v->ToString());
  return FormatArgs(line, args);
}

void SavableItem::OnLoad(const ItemDatabase* db) {
  if (!db) {
    Log::Error("[SavableItem] - This item couldn't be initialized and will not function properly. The item database "
               "provided is null!");
    return;
  }
  ItemDataPtr found;
  if (ItemData && db->FindItemById(ItemData->Id(), found)) {
    ItemData = found;
    // The constructor already listens to these values, so the old registration is removed first to
    // keep one per value. The count and the property values stay as they are.
    StopListening();
    Listen();
    Initialized = true;
  } else {
    Log::Error(Format("[SavableItem] - This item couldn't be initialized and will not function properly. No item with "
                      "the name {0} was found in the database!",
                      Name()));
  }
}

std::vector<ItemProperty::ValuePtr> SavableItem::CloneProperties() const {
  std::vector<ItemProperty::ValuePtr> out;
  for (auto& v : m_CurrentPropertyValues) out.push_back(v->GetClone());
  return out;
}

}  // namespace Thornvale
