#pragma once
// The recipe panel: what the touched recipe button makes, what it takes against what the player
// has, how long it takes and how many to make, and the button that starts crafting.
#include <string>
#include <vector>

#include "items/item_data.h"
#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/ui/event_data.h"

namespace Thornvale {

class CraftingList;
class Image;
class ItemContainer;
class RecipeSlot;
class Slot;
class Text;
class Window;

// One row of the materials table.
class RequiredItemRow : public Component {
 public:
  Color m_HaveEnoughColor{1, 1, 1, 1};
  Color m_DontHaveEnoughColor{1, 0, 0, 1};
  Ref<Text> m_Amount;
  Ref<Text> m_Type;
  Ref<Text> m_Total;
  Ref<Text> m_Have;
  Ref<Text> m_Of;  // optional: the "/" between have and total, blank on an empty row

  void Set(int amount, const std::string& type, int total, int have);
};

class RecipeInspector : public Component {
 public:
  static constexpr const char* kNoListError = "Please assign the Crafting List in the inspector!";
  static constexpr const char* kMissingMaterials = "You don't have all the required materials: ";

  Ref<ItemContainer> m_Inventory;
  Ref<CraftingList> m_CraftingList;
  Ref<Window> m_Window;
  int m_MaxCraftAmount = 999;
  Ref<Text> m_ItemName;
  Ref<Text> m_Description;
  Ref<Image> m_Icon;
  std::vector<Ref<RequiredItemRow>> m_RequiredItemsTable;
  Ref<Text> m_TotalTime;
  Ref<Text> m_DesiredAmount;

  RecipeSlot* InspectedSlot() const { return m_InspectedSlot.get(); }
  const ItemDataPtr& InspectedItem() const { return m_InspectedItem; }
  int DesiredAmount() const { return m_CurrentDesiredAmount; }

  bool Try_StartCrafting();
  void TryIncreaseAmount();
  void TryDecreaseAmount();
  void ShowRecipeInfo(const ItemDataPtr& itemData);
  // Shows `slot`'s recipe as if the player had touched it.
  void Inspect(RecipeSlot* slot);
  void On_RecipesGenerated();
  void On_Slot_PointerUp(PointerEventData& data, RecipeSlot& slot);
  void On_Slot_Deselect(BaseEventData& data, RecipeSlot& slot);

  void Awake() override;

 private:
  Task C_CheckNextSelection();
  void Refresh();
  void On_InventoryRefreshed(Slot& slot);

  Ref<RecipeSlot> m_InspectedSlot;
  ItemDataPtr m_InspectedItem;
  int m_CurrentDesiredAmount = 1;
};

}  // namespace Thornvale
