/*
 * Shows a list of item holders as a row or grid of slots and moves items in and out of them. Setup
 * creates one slot per holder from the template and subscribes to its events, which the container
 * passes on as its own messages, so listeners need not follow individual slots. The holders are
 * shared with whoever supplied them, and the slots can be rebuilt without losing the contents.
 * Adding and removing by item data or name goes through CollectionUtils over the slots, while
 * stack moves and the shift-click transfer build on TryAddItem.
 */
#include "inventory/item_container.h"

#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/slot.h"
#include "inventory/window.h"
#include "items/collection_utils.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"

namespace Thornvale {

// A container without a window counts as closed, even when it is on screen.
bool ItemContainer::IsOpen() const { return m_Window && m_Window->IsOpen(); }

// Registration is what makes the container findable by name for the InventoryController.
void ItemContainer::Awake() {
  if (GUIController* gui = GUIController::Instance()) gui->Register(*this);
}

// The GUI may already be gone when a scene is torn down, hence the check.
void ItemContainer::OnDestroy() {
  if (GUIController* gui = GUIController::Instance()) gui->Unregister(*this);
}

// May be called again to show another holder list: the old slots are destroyed and new ones made.
// Both error checks come before the first change, so a failed call leaves the container as it was.
void ItemContainer::Setup(const ItemHolderList& itemHolders) {
  if (!Engine::Instance()) {
    Log::Error("You can't create the container when the application is not playing.", this);
    return;
  }
  if (!m_SlotTemplate || !*m_SlotTemplate) {
    Log::Error("You tried to create slots for this container, but the slot template is null / not assigned in the "
               "inspector!",
               this);
    return;
  }
  m_ItemHolders = itemHolders;
  for (Slot* s : Slots)
    if (s) scene()->Destroy(s->gameObject());
  Slots.clear();
  Transform* parent = m_SlotsParent ? m_SlotsParent.get() : transform();
  for (size_t i = 0; i < m_ItemHolders.size(); ++i) {
    GameObject* go = scene()->Instantiate(*m_SlotTemplate, parent);
    Slot* slot = go->GetComponent<Slot>();
    // The template may carry its Slot on a child, and true also finds it on an inactive one.
    if (!slot) slot = go->GetComponentInChildren<Slot>(true);
    if (!slot) continue;
    slot->Parent = this;
    // Rules set on the slot template win; the container's rules fill in just where the slot has
    // none. Later changes to the container's rules do not reach existing slots.
    if (slot->m_RequiredCategories.empty()) slot->m_RequiredCategories = m_RequiredCategories;
    if (slot->m_RequiredProperties.empty()) slot->m_RequiredProperties = m_RequiredProperties;
    // Linking comes before the subscriptions, so a Refreshed sent while linking is not passed on
    // to the container's listeners.
    slot->LinkWithHolder(m_ItemHolders[i]);
    slot->Refreshed.AddListener(this, &ItemContainer::On_Slot_Refreshed);
    slot->PointerDown.AddListener(this, &ItemContainer::On_Slot_PointerDown);
    slot->PointerUp.AddListener(this, &ItemContainer::On_Slot_PointerUp);
    slot->E_Select.AddListener(this, &ItemContainer::On_Slot_Select);
    slot->BeginDrag.AddListener(this, &ItemContainer::On_Slot_BeginDrag);
    slot->Drag.AddListener(this, &ItemContainer::On_Slot_Drag);
    slot->EndDrag.AddListener(this, &ItemContainer::On_Slot_EndDrag);
    Slots.push_back(slot);
  }
}

void ItemContainer::On_Slot_Refreshed(Slot& slot) { Slot_Refreshed.Send(slot); }
void ItemContainer::On_Slot_PointerUp(PointerEventData& data, Slot& slot) { Slot_PointerUp.Send(data, slot); }
void ItemContainer::On_Slot_Select(BaseEventData& data, Slot& slot) { Slot_Select.Send(data, slot); }
// Drag messages also carry the container, so a listener knows which one the drag belongs to.
void ItemContainer::On_Slot_BeginDrag(PointerEventData& data, Slot& slot) { Slot_BeginDrag.Send(data, slot, *this); }
void ItemContainer::On_Slot_Drag(PointerEventData& data, Slot& slot) { Slot_Drag.Send(data, slot, *this); }
void ItemContainer::On_Slot_EndDrag(PointerEventData& data, Slot& slot) { Slot_EndDrag.Send(data, slot, *this); }

// Shift with the left button sends the whole stack to another container. The ordinary message goes
// out first, and the slot is checked for an item afterwards, since a listener may have emptied it.
void ItemContainer::On_Slot_PointerDown(PointerEventData& data, Slot& slot) {
  Slot_PointerDown.Send(data, slot);
  auto* es = EventSystem::current();
  if (!es || !es->IsKeyHeld(UIKey::LeftShift) || data.button != PointerButton::Left || !slot.HasItem()) return;
  auto* inventory = InventoryController::Instance();
  if (!inventory) return;
  ItemContainer* target = nullptr;
  // Searches the scene with inactive objects included, because a container in a closed window can
  // still be the target.
  auto find = [&](const char* name) -> ItemContainer* {
    if (Scene* s = scene())
      for (auto* c : s->FindObjectsOfType<ItemContainer>(true))
        if (c->Name() == name) return c;
    return nullptr;
  };
  // From the inventory the stack goes to the loot container if that is open, otherwise to the
  // hotbar. From any other container, such as the hotbar, loot or an equipment slot, it goes to
  // the inventory.
  if (_Name == "Inventory") {
    ItemContainer* loot = find("Loot");
    target = loot && loot->IsOpen() ? loot : find("Hotbar");
  } else {
    target = find("Inventory");
  }
  if (target && target != this) target->MoveStackFrom(slot);
}

// Adds first and then takes the same number from the source, so no units are lost when space runs
// out. With a stack of 20 and room for 15, added is 15 and 5 stay in the source slot; with no room
// the source is untouched and 0 is returned.
int ItemContainer::MoveStackFrom(Slot& from) {
  SavableItemPtr item = from.CurrentItem();
  if (!item) return 0;
  int count = item->CurrentInStack();
  int added = 0;
  TryAddItem(item, added);
  // Only what was taken leaves the source; the rest stays in its slot.
  if (added >= count)
    from.ItemHolder()->SetItem(nullptr);
  else if (added > 0)
    item->SetCurrentInStack(count - added);
  return added;
}

// Compares object identity: another stack of the same kind does not count.
bool ItemContainer::HasItem(const SavableItemPtr& item) const {
  if (!item) return false;
  for (Slot* s : Slots)
    if (s && s->CurrentItem() == item) return true;
  return false;
}

// True means at least one unit was added, not that the full amount fitted; added gives the exact
// number.
bool ItemContainer::TryAddItem(const ItemDataPtr& itemData, int amount, int& added) {
  CollectionUtils::AddItem(itemData, amount, Slots, added);
  return added > 0;
}

bool ItemContainer::TryAddItem(const std::string& name, int amount, int& added) {
  added = 0;
  auto* inventory = InventoryController::Instance();
  ItemDataPtr data;
  if (!inventory || !inventory->Database() || !inventory->Database()->FindItemByName(name, data)) return false;
  return TryAddItem(data, amount, added);
}

bool ItemContainer::TryAddItem(const SavableItemPtr& item, int& added) {
  added = 0;
  if (!item) return false;
  // The properties are cloned so that the added stack keeps values such as durability without
  // sharing them with the source item, which may stay in its slot with the remainder.
  auto props = item->CloneProperties();
  CollectionUtils::AddItem(item->ItemData, item->CurrentInStack(), Slots, added, &props);
  return added > 0;
}

// Removes the whole stack held as this object and stops at the first match.
bool ItemContainer::TryRemoveItem(const SavableItemPtr& item) {
  if (!item) return false;
  for (Slot* s : Slots)
    if (s && s->CurrentItem() == item) {
      s->ItemHolder()->SetItem(nullptr);
      return true;
    }
  return false;
}

void ItemContainer::RemoveItems(const std::string& itemName, int amount, int& removed) {
  CollectionUtils::RemoveItems(itemName, amount, Slots, removed);
}

// What does not fit stays in the other container.
void ItemContainer::AddAllFrom(ItemContainer& other) {
  for (Slot* s : other.Slots)
    if (s && s->HasItem()) MoveStackFrom(*s);
}

// Counts units, not slots: stacks of 20 and 5 give 25.
int ItemContainer::GetItemCount(int itemId) const {
  int n = 0;
  for (Slot* s : Slots)
    if (s && s->HasItem() && s->CurrentItem()->Id() == itemId) n += s->CurrentItem()->CurrentInStack();
  return n;
}

int ItemContainer::GetItemCount(const std::string& itemName) const {
  int n = 0;
  for (Slot* s : Slots)
    if (s && s->HasItem() && s->CurrentItem()->Name() == itemName) n += s->CurrentItem()->CurrentInStack();
  return n;
}

}  // namespace Thornvale
