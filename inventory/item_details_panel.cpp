/*
 * Fills the details panel from the slot the pointer was last released on and carries out the three
 * button actions on it. A release on a selected, filled slot draws its item, watches the slot and
 * its holder, and opens the window; holder updates then redraw it. The panel closes once the
 * watched holder is empty, or when nothing is selected a frame after a deselect or any other
 * release. The button handlers read the item afresh through InspectedSlot, so they act on what the
 * slot holds at the click, not on what was drawn earlier.
 */
#include "inventory/item_details_panel.h"

#include "core/player_event_handler.h"
#include "inventory/durability_bar.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/message_displayer.h"
#include "inventory/slot.h"
#include "inventory/window.h"
#include "platform/math/mathf.h"
#include "platform/text/format.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
bool InventoryOpen() {
  InventoryController* inventory = InventoryController::Instance();
  return inventory && !inventory->IsClosed();
}
GameObject* CurrentSelection() {
  EventSystem* es = EventSystem::current();
  return es ? es->currentSelectedGameObject() : nullptr;
}
void SetActive(Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}
}  // namespace

void ItemInspector::Awake() {
  // A click reaches the panel only while it exists: the buttons may outlive it.
  auto bind = [this](Button* button, void (ItemInspector::*clicked)()) {
    if (!button) return;
    Ref<ItemInspector> self(this);
    auto id = button->onClick.AddListener([self, clicked] {
      if (ItemInspector* panel = self.get()) (panel->*clicked)();
    });
    // The id is what RemoveListener needs later; the Ref beside it lets OnDestroy pass over a
    // button that went first.
    m_ButtonListeners.emplace_back(button, id);
  };
  bind(m_DropButton, &ItemInspector::On_DropClicked);
  bind(m_ConsumeButton, &ItemInspector::On_ConsumeClicked);
  bind(m_DismantleButton, &ItemInspector::On_DismantleClicked);
}

void ItemInspector::OnDestroy() {
  for (auto& [button, id] : m_ButtonListeners)
    if (button) button->onClick.RemoveListener(id);
  m_ButtonListeners.clear();
}

void ItemInspector::Start() {
  for (ItemContainer* container : m_InspectableContainers)
    if (container) container->Slot_PointerUp.AddListener(this, &ItemInspector::On_SlotPointerUp);
  if (!m_InventoryContainer)
    if (GUIController* gui = Controller()) m_InventoryContainer = gui->GetContainer("Inventory");
}

void ItemInspector::On_SlotPointerUp(PointerEventData& data, Slot& slot) {
  // A release that fails any of these tests does not close the panel at once; it only starts the
  // delayed check, so the panel stays while something is still selected.
  if (InventoryOpen() && slot.HasItem() && CurrentSelection() == slot.gameObject()) {
    InspectedSlot = &slot;
    ShowInfo(slot.CurrentItem());
    Watch(&slot);
    if (m_Window) m_Window->Open();
  } else {
    StartCoroutine(C_CloseIfNothingSelected(), "C_CloseIfNothingSelected");
  }
}

void ItemInspector::On_SlotDeselect(BaseEventData& data, Slot& slot) {
  StartCoroutine(C_CloseIfNothingSelected(), "C_CloseIfNothingSelected");
}

Task ItemInspector::C_CloseIfNothingSelected() {
  // The selection may be moving to another object right now. Looking a frame later keeps the panel
  // open in that case and closes it only if nothing took over.
  co_await NextFrame{};
  if (!CurrentSelection()) Close();
}

void ItemInspector::On_HolderUpdated(ItemHolder& holder) {
  if (holder.HasItem()) {
    ShowInfo(holder.CurrentItem());
    return;
  }
  // The listeners come off before the panel closes, so a later refill of the same holder does not
  // redraw an item nobody is inspecting.
  StopWatching();
  InspectedSlot = nullptr;
  Close();
}

// Keeps one slot watched at a time: the former listeners come off first, so inspecting the same
// slot twice does not double them. The holder is remembered apart from the slot, so StopWatching
// unsubscribes from the very holder it joined even if the slot has been linked to another since.
void ItemInspector::Watch(Slot* slot) {
  StopWatching();
  m_WatchedSlot = slot;
  m_WatchedHolder = slot->ItemHolder();
  slot->E_Deselect.AddListener(this, &ItemInspector::On_SlotDeselect);
  if (m_WatchedHolder) m_WatchedHolder->Updated.AddListener(this, &ItemInspector::On_HolderUpdated);
}

void ItemInspector::StopWatching() {
  if (m_WatchedSlot) m_WatchedSlot->E_Deselect.RemoveListener(this, &ItemInspector::On_SlotDeselect);
  if (m_WatchedHolder) m_WatchedHolder->Updated.RemoveListener(this, &ItemInspector::On_HolderUpdated);
  m_WatchedSlot = nullptr;
  m_WatchedHolder.reset();
}

void ItemInspector::Close() {
  if (m_Window && m_Window->IsOpen()) m_Window->Close();
}

void ItemInspector::ShowInfo(const SavableItemPtr& item) {
  if (!item || !item->ItemData) return;
  if (m_ItemName) m_ItemName->SetText(item->ItemData->DisplayName());
  if (m_MainDescription) m_MainDescription->SetText(item->GetDescription(0));
  if (m_SecondaryDescription) m_SecondaryDescription->SetText(item->GetDescription(1));
  if (m_Icon) m_Icon->sprite = item->ItemData->Icon();

  // A null value means the item has no such property: the bar is then hidden, and the magazine
  // text below is blanked so that the previous item's count does not linger.
  ItemProperty::Value* durability = item->GetPropertyValue("Durability");
  if (m_DurabilityBar) {
    m_DurabilityBar->SetActive(durability != nullptr);
    if (durability) m_DurabilityBar->SetFillAmount(durability->Float().Ratio());
  }
  if (m_Magazine) {
    ItemProperty::Value* magazine = item->GetPropertyValue("Magazine");
    m_Magazine->SetText(magazine ? kMagazinePrefix + magazine->IntRange().ToString() : std::string());
  }
  SetActive(m_ConsumeButton, item->HasProperty("Can Consume"));
  SetActive(m_DismantleButton, item->HasProperty("Can Dismantle"));
}

void ItemInspector::On_DropClicked() {
  Slot* slot = InspectedSlot.get();
  SavableItemPtr item = slot ? slot->CurrentItem() : nullptr;
  if (!item) return;
  PlayerEventHandler* player = Player();
  // An equipped stack is taken out of the player's hands before it leaves the inventory.
  if (player && player->EquippedItem.Get() == item) player->ChangeEquippedItem.Try(nullptr, true);
  InventoryController* inventory = InventoryController::Instance();
  if (inventory && inventory->Try_DropItem(item, slot)) m_ItemDropAudio.Play2D();
  GUIController::ClearSelection();
}

void ItemInspector::On_ConsumeClicked() {
  Slot* slot = InspectedSlot.get();
  PlayerEventHandler* player = Player();
  if (!slot || !slot->ItemHolder() || !player) return;
  IItemConsumer* consumer = player->GetComponentInChildren<IItemConsumer>(true);
  if (!consumer) return;
  if (consumer->TryConsume(*player, *slot->ItemHolder(), m_ConsumeVolume)) {
    // A stack with units left stays selected, so the player can consume again without picking the
    // slot anew.
    if (!slot->HasItem()) GUIController::ClearSelection();
    return;
  }
  // A wait of 0 means the refusal had another reason, and no message is shown. The time is rounded
  // up, so 2.3 seconds reads as 3.
  const float wait = consumer->SecondsUntilReady();
  if (wait > 0)
    if (MessageDisplayer* messages = MessageDisplayer::Instance())
      messages->PushMessage(Format(kConsumeTooSoonMessage, std::max(1, Mathf::CeilToInt(wait))));
}

void ItemInspector::On_DismantleClicked() {
  Slot* slot = InspectedSlot.get();
  // This pointer keeps the item alive after the holder is emptied below; its recipe and name are
  // still read after that.
  SavableItemPtr item = slot ? slot->CurrentItem() : nullptr;
  if (!item || !item->ItemData) return;

  // One unit is taken apart and refunded; the rest of the stack stays.
  float ratio = 1.f;
  if (ItemProperty::Value* durability = item->GetPropertyValue("Durability")) ratio = durability->Float().Ratio();
  if (item->CurrentInStack() > 1)
    item->SetCurrentInStack(item->CurrentInStack() - 1);
  else
    slot->ItemHolder()->SetItem(nullptr);

  if (const Recipe* recipe = item->ItemData->GetRecipe())
    if (InventoryController* inventory = InventoryController::Instance())
      for (const RequiredItem& required : recipe->RequiredItems()) {
        // With 4 units required, full durability gives 2.4, so 2 come back, and half durability
        // gives 1.2, so 1. One required unit at half durability gives 0.3, which rounds to 0 and
        // is skipped.
        const int amount = Mathf::RoundToInt(ratio * static_cast<float>(required.Amount()) * kDismantleRefund);
        int added = 0;
        if (amount > 0) inventory->AddItemToCollection(required.Name(), amount, "Inventory", added);
      }

  if (MessageDisplayer* messages = MessageDisplayer::Instance())
    messages->PushMessage(Format(kDismantledMessage, item->Name()), Color::clear(), 16);
  m_DismantleAudio.Play2D();
}

}  // namespace Thornvale
