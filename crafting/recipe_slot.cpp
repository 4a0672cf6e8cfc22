/*
 * ShowRecipeForItem ties the button to an item and sets up its add button from the ShopItems
 * flags, which AddBtn reads again when pressed. Pointer and deselect events are passed on through
 * callback lists, so a listener such as the recipe panel can follow the selection. Progress
 * towards a reward for watched videos is kept in Prefs under the shown name, so it outlasts this
 * object.
 */
#include "crafting/recipe_slot.h"

#include "crafting/crafting_hooks.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/message_displayer.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

std::string RecipeSlot::ShownName() const {
  if (!m_Result) return {};
  return m_Result->DisplayName().empty() ? m_Result->Name() : m_Result->DisplayName();
}

// The label is taken from the button's first child, so nothing may be inserted before it. A button
// without children, or whose first child has no Text, is left alone.
void RecipeSlot::SetAddLabel(const std::string& text) {
  if (!m_AddBtn) return;
  if (Transform* t = m_AddBtn->transform()->childCount() > 0 ? m_AddBtn->transform()->GetChild(0) : nullptr)
    if (auto* label = t->gameObject()->GetComponent<Text>()) label->SetText(text);
}

void RecipeSlot::ShowRecipeForItem(const ItemDataPtr& item) {
  m_Result = item;
  if (!item) return;
  if (m_RecipeName) m_RecipeName->SetText(ShownName());
  if (m_Icon) m_Icon->sprite = item->Icon();
  if (ShopItems::buy_with_Gems) SetAddLabel("Buy: " + ShownName());
  if (ShopItems::buy_with_Ads) {
    // The shown name is part of the saved key, so changing an item's display name starts its count
    // afresh.
    ads_count = Prefs::GetInt("ads_count" + ShownName());
    SetAddLabel("Watch Ad: " + std::to_string(ads_count) + "/3");
  }
  bool anyWay = ShopItems::for_testing || ShopItems::buy_with_Gems || ShopItems::buy_with_Ads;
  if (m_AddBtn) m_AddBtn->gameObject()->SetActive(anyWay && Prefs::GetInt("tut_level") != 0);
}

// Listeners of PointerUp are already told on the press, after the base class has handled it. The
// click event also fires here and not on release.
void RecipeSlot::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  PointerUp.Invoke(data, *this);
  m_OnClick.Invoke();
}

void RecipeSlot::OnPointerUp(PointerEventData& data) {
  Selectable::OnPointerUp(data);
  PointerUp.Invoke(data, *this);
}

// While the pointer is over a selection keeper the loss is undone: neither the listeners nor the
// base class hear of it, and the slot selects itself again on the next frame.
void RecipeSlot::OnDeselect(BaseEventData& data) {
  GUIController* gui = GUIController::Instance();
  if (gui && gui->MouseOverSelectionKeeper()) {
    StartCoroutine(C_SelectAgain(), "C_SelectAgain");
    return;
  }
  E_Deselect.Invoke(data, *this);
  Selectable::OnDeselect(data);
}

Task RecipeSlot::C_SelectAgain() {
  co_await NextFrame{};
  Select();
}

void RecipeSlot::AddBtn() {
  if (!m_Result) return;
  InventoryController* inventory = InventoryController::Instance();
  // The flags are tried in a fixed order and the first one set decides: testing gives the item at
  // once, then gems, then videos.
  if (ShopItems::for_testing) {
    int added = 0;
    if (inventory) inventory->AddItemToCollection(m_Result->Name(), 1, "Inventory", added);
    return;
  }
  if (ShopItems::buy_with_Gems) {
    if (CraftingHooks::PurchaseItem) CraftingHooks::PurchaseItem(m_Result->Name());
    return;
  }
  if (!ShopItems::buy_with_Ads) return;
  // A press counts only once the video was watched to the end.
  if (!CraftingHooks::ShowRewardedVideo) {
    On_RewardedVideo(false);
    return;
  }
  // The answer may come after this slot is gone, so the callback holds a Ref and checks it instead
  // of capturing `this`.
  Ref<RecipeSlot> self(this);
  CraftingHooks::ShowRewardedVideo([self](bool watched) {
    if (RecipeSlot* s = self.get()) s->On_RewardedVideo(watched);
  });
}

void RecipeSlot::On_RewardedVideo(bool watched) {
  if (!watched) {
    if (MessageDisplayer* m = MessageDisplayer::Instance()) m->PushMessage(kNoVideoMessage);
    return;
  }
  ++ads_count;
  // With two videos counted, the third gives one item and the saved count and label return to 0.
  if (ads_count >= kAdsForReward) {
    ads_count = 0;
    int added = 0;
    if (InventoryController* inventory = InventoryController::Instance())
      inventory->AddItemToCollection(m_Result->Name(), 1, "Inventory", added);
  }
  Prefs::SetInt("ads_count" + ShownName(), ads_count);
  SetAddLabel("Watch Ad: " + std::to_string(ads_count) + "/3");
}

}  // namespace Thornvale
