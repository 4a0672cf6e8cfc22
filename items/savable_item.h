#pragma once
// One stack of items at run time: its kind, its count and its own property values.
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "items/item_data.h"

namespace Thornvale {

class ItemDatabase;

class SavableItem : public std::enable_shared_from_this<SavableItem> {
 public:
  // count < 1 gives 1, above the stack size gives the stack size. `data` is required.
  SavableItem(ItemDataPtr data, int currentInStack = 1,
              const std::vector<ItemProperty::ValuePtr>* customPropertyValues = nullptr);
  ~SavableItem();
  SavableItem(const SavableItem&) = delete;
  SavableItem& operator=(const SavableItem&) = delete;

  static std::shared_ptr<SavableItem> Create(ItemDataPtr data, int currentInStack = 1,
                                             const std::vector<ItemProperty::ValuePtr>* custom = nullptr) {
    return std::make_shared<SavableItem>(std::move(data), currentInStack, custom);
  }

  Message<ItemProperty::Value&> PropertyChanged;
  Message<> StackChanged;
  bool Initialized = false;
  ItemDataPtr ItemData;

  int Id() const { return ItemData ? ItemData->Id() : -1; }
  const std::string& Name() const;
  int CurrentInStack() const { return m_CurrentInStack; }
  // Stores the count and sends StackChanged, also when it did not change.
  void SetCurrentInStack(int count);
  const std::vector<ItemProperty::ValuePtr>& CurrentPropertyValues() const { return m_CurrentPropertyValues; }

  bool HasProperty(const std::string& name) const;
  ItemProperty::Value* GetPropertyValue(const std::string& name) const;
  bool FindPropertyValue(const std::string& name, ItemProperty::Value*& value) const;
  std::string GetDescription(int index) const;
  // Rebinds a stack read from storage to the database's item of the same id.
  void OnLoad(const ItemDatabase* itemDatabase);

  // Clones of this stack's property values, for a new stack that takes them over.
  std::vector<ItemProperty::ValuePtr> CloneProperties() const;

  // Marks a stack read from storage as not yet bound (used before OnLoad).
  void MarkUnloaded() { Initialized = false; }

 private:
  void Listen();
  void On_PropertyChanged(ItemProperty::Value& changed);
  void StopListening();
  bool CheckInitialized() const;

  int m_CurrentInStack = 1;
  std::vector<ItemProperty::ValuePtr> m_CurrentPropertyValues;
};

using SavableItemPtr = std::shared_ptr<SavableItem>;

}  // namespace Thornvale
