#pragma once
// Restores the durability of worn craftable items for a share of their recipe: the worn item
// goes in the input slot, the repair runs in 0.1 s steps, the item comes out whole in the result
// slot and the materials leave the inventory.
#include <string>
#include <vector>

#include "core/activity.h"
#include "core/message.h"
#include "core/value.h"
#include "items/item_holder.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

class ItemContainer;
class Slot;

class Anvil : public InteractableObject, public IInventoryTrigger {
 public:
  static constexpr float UPDATE_INTERVAL = 0.1f;

  struct ItemToRepair {
    const Thornvale::Recipe* Recipe = nullptr;
    ItemProperty::Value* DurabilityProperty = nullptr;
  };
  struct RequiredItem {
    std::string Name;
    int Needs = 0;
    int Has = 0;
    bool HasEnough() const { return Has >= Needs; }
  };

  Activity Repairing;
  Value<float> RepairProgress{0};
  Value<bool> InputItemReadyForRepair{false};
  Message<> RepairFinished;

  float m_RequirementRatio = 0.6f;
  Ref<ItemContainer> m_Inventory;  // none: the container "Inventory", found before the first frame
  bool StorageSave = false;

  const ItemHolderPtr& InputHolder() const { return m_InputHolder; }
  const ItemHolderPtr& ResultHolder() const { return m_ResultHolder; }
  const ItemToRepair& InputItem() const { return m_InputItem; }
  const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }
  float RequirementRatio() const { return m_RequirementRatio; }

  const std::string& SaveName() const { return m_SaveName; }
  void SetSaveName(std::string name) { m_SaveName = std::move(name); }

  void CalculateRequiredItems(const Thornvale::Recipe& recipe, float durabilityRatio);
  bool HasRequiredItems();
  // Units of a material a repair takes: the share of the recipe's amount the wear calls for,
  // rounded half to even, plus one.
  static int Needs(float requirementRatio, float durabilityRatio, int recipeAmount);

  void OnInteract(PlayerEventHandler* player) override;
  void SaveGame();
  void LoadGame();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void On_InputUpdated(ItemHolder& holder);
  void On_InventoryRefreshed(Slot& slot);
  bool TryStart_Repairing();
  void On_RepairingStopped();
  void On_RepairFinished();
  Task C_Repair();
  int CountInInventory(const std::string& name) const;

  ItemHolderPtr m_InputHolder, m_ResultHolder;
  ItemToRepair m_InputItem;
  std::vector<RequiredItem> m_RequiredItems;
  Coroutine m_RepairHandler;
  std::string m_SaveName;
};

}  // namespace Thornvale
