/*
 * The panel follows the selected recipe button: slot events lead to Inspect, which stores the
 * item, puts the amount back to 1 and draws it through ShowRecipeInfo. Amount changes and
 * inventory changes redraw through Refresh, which keeps the owned counts current. When a slot
 * loses the selection, C_CheckNextSelection decides a frame later whether the window stays open.
 * Try_StartCrafting compares the materials with the inventory and passes the request to the
 * controller's CraftItem; it removes no items itself.
 */
#include "crafting/recipe_panel.h"

#include <algorithm>

#include "core/level_events.h"
#include "crafting/craft_data.h"
#include "crafting/crafting_hooks.h"
#include "crafting/crafting_list.h"
#include "crafting/recipe_slot.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "inventory/message_displayer.h"
#include "inventory/window.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/text/format.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

// An empty type marks an unused row and blanks every text, the slash included. Otherwise `amount`
// is the need for one unit and `total` the need for the whole order; the colour of `have` compares
// it with `total`, so exactly enough counts as enough.
void RequiredItemRow::Set(int amount, const std::string& type, int total, int have) {
  Text* texts[] = {m_Amount, m_Type, m_Total, m_Have, m_Of};
  if (type.empty()) {
    for (Text* t : texts)
      if (t) t->SetText("");
    return;
  }
  if (m_Of) m_Of->SetText("/");
  if (m_Amount) m_Amount->SetText(std::to_string(amount));
  if (m_Type) m_Type->SetText(type);
  if (m_Total) m_Total->SetText(std::to_string(total));
  if (m_Have) {
    m_Have->SetText(std::to_string(have));
    m_Have->color = have < total ? m_DontHaveEnoughColor : m_HaveEnoughColor;
  }
}

void RecipeInspector::Awake() {
  if (!m_CraftingList) {
    Log::Error(kNoListError, this);
  } else {
    m_CraftingList->RecipesGenerated.AddListener(this, &RecipeInspector::On_RecipesGenerated);
  }
  if (m_TotalTime) m_TotalTime->SetText("");
  if (m_Inventory) m_Inventory->Slot_Refreshed.AddListener(this, &RecipeInspector::On_InventoryRefreshed);
}

// Closing the window clears m_InspectedSlot but keeps m_InspectedItem, so the texts are also kept
// up to date while the panel is closed.
void RecipeInspector::On_InventoryRefreshed(Slot&) {
  if (m_InspectedItem) Refresh();
}

// The slots can be subscribed to only once the list has made them, hence the wait for its event.
// Null entries and objects without a RecipeSlot are skipped.
void RecipeInspector::On_RecipesGenerated() {
  for (const ObjectHolder& holder : m_CraftingList->RecipesByCategory())
    for (GameObject* go : holder.ObjectList())
      if (auto* slot = go ? go->GetComponent<RecipeSlot>() : nullptr)
        slot->PointerUp.Add(Callback<void(PointerEventData&, RecipeSlot&)>(this, &RecipeInspector::On_Slot_PointerUp));
}

// RecipeSlot raises PointerUp on the press as well as on the release, so one touch can arrive here
// twice. The slot is inspected only while the inventory is open and the slot is the current
// selection; otherwise the next-frame check may close the panel.
void RecipeInspector::On_Slot_PointerUp(PointerEventData&, RecipeSlot& slot) {
  InventoryController* inventory = InventoryController::Instance();
  EventSystem* es = EventSystem::current();
  if (!inventory || inventory->IsClosed() || !es || es->currentSelectedGameObject() != slot.gameObject()) {
    StartCoroutine(C_CheckNextSelection(), "C_CheckNextSelection");
    return;
  }
  Inspect(&slot);
}

void RecipeInspector::Inspect(RecipeSlot* slot) {
  if (!slot) return;
  if (m_Window) m_Window->Open();
  // This comparison has to come before the Reset below, after which it would always be true.
  bool again = m_InspectedSlot.get() == slot;
  m_InspectedSlot.Reset(slot);
  m_InspectedItem = slot->Result();
  m_CurrentDesiredAmount = 1;
  ShowRecipeInfo(m_InspectedItem);
  // One deselect listener per slot, however often it is touched.
  if (!again) slot->E_Deselect.Add(Callback<void(BaseEventData&, RecipeSlot&)>(this, &RecipeInspector::On_Slot_Deselect));
}

void RecipeInspector::On_Slot_Deselect(BaseEventData&, RecipeSlot&) {
  StartCoroutine(C_CheckNextSelection(), "C_CheckNextSelection");
}

// The selection is read a frame late because it may not have moved to its new object yet when a
// deselect arrives. Selecting another recipe slot leaves the window open.
Task RecipeInspector::C_CheckNextSelection() {
  co_await NextFrame{};
  EventSystem* es = EventSystem::current();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (selected && selected->GetComponent<RecipeSlot>()) co_return;
  // The panel's own buttons (amount, craft) keep it open.
  if (selected && m_Window && selected->transform()->IsChildOf(m_Window->transform())) co_return;
  if (m_Window) {
    m_Window->Close(false);
    if (CraftingHooks::TutorialOff) CraftingHooks::TutorialOff();
  }
  m_InspectedSlot.Reset();
}

void RecipeInspector::ShowRecipeInfo(const ItemDataPtr& item) {
  if (!item) return;
  if (m_ItemName) m_ItemName->SetText(item->DisplayName().empty() ? item->Name() : item->DisplayName());
  if (m_Description) {
    // Descriptions are read through an item instance, so a temporary one is made. It is asked for
    // entry 0 only when the item has descriptions.
    SavableItem probe(item);
    m_Description->SetText(item->Descriptions().empty() ? "" : probe.GetDescription(0));
  }
  if (m_Icon) m_Icon->sprite = item->Icon();
  const Recipe* recipe = item->GetRecipe();
  // The table has a fixed number of rows, and those past the recipe's last material are blanked so
  // nothing remains from the item shown before. For 3 units at 2 of a material each, the row gets
  // amount 2 and total 6.
  for (size_t i = 0; i < m_RequiredItemsTable.size(); ++i) {
    RequiredItemRow* row = m_RequiredItemsTable[i];
    if (!row) continue;
    if (recipe && i < recipe->RequiredItems().size()) {
      const RequiredItem& req = recipe->RequiredItems()[i];
      int have = m_Inventory ? m_Inventory->GetItemCount(req.Name()) : 0;
      row->Set(req.Amount(), req.Name(), std::max(m_CurrentDesiredAmount, 1) * req.Amount(), have);
    } else {
      row->Set(0, "", 0, 0);
    }
  }
  if (m_TotalTime) m_TotalTime->SetText(Format("Craft Time: {0}s", m_CurrentDesiredAmount * (recipe ? recipe->Duration() : 0)));
  if (m_DesiredAmount)
    m_DesiredAmount->SetText(m_CurrentDesiredAmount > 0 ? "x" + std::to_string(m_CurrentDesiredAmount)
                                                        : std::to_string(m_CurrentDesiredAmount));
}

void RecipeInspector::Refresh() { ShowRecipeInfo(m_InspectedItem); }

void RecipeInspector::TryIncreaseAmount() {
  if (!m_InspectedItem) return;
  ++m_CurrentDesiredAmount;
  Refresh();
}

void RecipeInspector::TryDecreaseAmount() {
  if (!m_InspectedItem) return;
  // The lower bound keeps the order at one unit or more: a press at 1 computes 0 and ends at 1
  // again.
  m_CurrentDesiredAmount = std::max(1, std::min(m_CurrentDesiredAmount - 1, m_MaxCraftAmount));
  Refresh();
}

bool RecipeInspector::Try_StartCrafting() {
  if (!m_InspectedItem || !m_InspectedItem->GetRecipe()) return false;
  for (const char* key : {"AxeCraftTut", "BoneCraftTut", "CampfireTut"}) Prefs::SetInt(key, 1);
  for (const RequiredItem& req : m_InspectedItem->GetRecipe()->RequiredItems()) {
    int have = m_Inventory ? m_Inventory->GetItemCount(req.Name()) : 0;
    // Three units at 2 each need 6, so owning 5 refuses the order. The first material that falls
    // short ends the check, and the message names only that one.
    if (req.Amount() * m_CurrentDesiredAmount > have) {
      std::string message = kMissingMaterials + Format("<color=yellow>{0}</color> x {1}, ", req.Name(), req.Amount());
      // A set NotEnoughResources hook replaces the message displayer, so the player is not told
      // twice.
      if (LevelEvents::NotEnoughResources)
        LevelEvents::NotEnoughResources(message);
      else if (MessageDisplayer* m = MessageDisplayer::Instance())
        m->PushMessage(message);
      return false;
    }
  }
  if (m_CurrentDesiredAmount < 1) return false;
  CraftData data{m_InspectedItem, m_CurrentDesiredAmount};
  InventoryController* inventory = InventoryController::Instance();
  bool ok = inventory && inventory->CraftItem.Try(data);
  for (const char* key : {"AxeCraftTut", "BoneCraftTut", "CampfireTut"}) Prefs::SetInt(key, 0);
  // Only an accepted request puts the amount back to 1; after a refusal by CraftItem the chosen
  // number stays.
  if (ok) {
    m_CurrentDesiredAmount = 1;
    Refresh();
  }
  return ok;
}

}  // namespace Thornvale
