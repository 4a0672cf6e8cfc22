/*
 * Carries one stack at a time between slots. Beginning a drag takes the whole stack, or half of
 * it, out of its slot into m_DraggedItem and makes a copy that follows the pointer. Ending it
 * places the stack by what lies under the pointer, and units that find no place there go through
 * ReturnUnits. While m_Dragging is set the units live in m_DraggedItem and in no holder, so each
 * way of ending a drag has to place them before EndDragVisual lets go of them.
 */
#include "inventory/item_drag_handler.h"

#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/collection_utils.h"
#include "platform/log/log.h"
#include "platform/text/format.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

void ItemDragHandler::Start() {
  // The GUI controller already keeps every container below it and every one that woke since; a
  // container elsewhere that has not woken yet joins when it does (it registers as it wakes).
  // Searching the whole scene instead cost more than the rest of the handler's set-up.
  if (GUIController* gui = GUIController::Instance()) {
    for (ItemContainer* c : gui->Containers()) Connect(*c);
    // Containers made later (a station's, a box's) take part in dragging as they appear.
    gui->ContainerAdded.AddListener(this, &ItemDragHandler::Connect);
  } else {
    for (ItemContainer* c : scene()->FindObjectsOfType<ItemContainer>(true)) Connect(*c);
  }
  if (auto* inventory = InventoryController::Instance())
    inventory->State.AddChangeListener(this, &ItemDragHandler::OnChanged_InventoryState);
}

// Removing before adding is what makes a repeated call harmless. With two subscriptions, one
// gesture would run each handler twice.
void ItemDragHandler::Connect(ItemContainer& c) {
  c.Slot_BeginDrag.RemoveListener(this, &ItemDragHandler::On_Slot_BeginDrag);
  c.Slot_Drag.RemoveListener(this, &ItemDragHandler::On_Slot_Drag);
  c.Slot_EndDrag.RemoveListener(this, &ItemDragHandler::On_Slot_EndDrag);
  c.Slot_BeginDrag.AddListener(this, &ItemDragHandler::On_Slot_BeginDrag);
  c.Slot_Drag.AddListener(this, &ItemDragHandler::On_Slot_Drag);
  c.Slot_EndDrag.AddListener(this, &ItemDragHandler::On_Slot_EndDrag);
}

void ItemDragHandler::OnChanged_InventoryState() {
  auto* inventory = InventoryController::Instance();
  // Closing the screen (or dying) mid-drag must not leave a stack in the air.
  if (inventory && inventory->IsClosed()) CancelDrag();
}

void ItemDragHandler::On_Slot_BeginDrag(PointerEventData& data, Slot& slot, ItemContainer& container) {
  auto* inventory = InventoryController::Instance();
  // One drag at a time: a second one, say from another finger, would overwrite m_DraggedItem and
  // lose the units in it.
  if (m_Dragging || !slot.HasItem() || !inventory || inventory->IsClosed()) return;
  DragStarted.Send();
  Log::Debug("Slot beign drag");

  SavableItemPtr item = slot.CurrentItem();
  int count = item->CurrentInStack();
  auto* es = EventSystem::current();
  // The hold is measured from the press to the moment the drag begins; resting later, during the
  // drag, does not split.
  bool longPress = data.isTouch() && Time::realtimeSinceStartup() - data.pressTime >= m_LongPressSplitTime;
  bool split = (longPress || (es && es->IsKeyHeld(m_SplitKey))) && count >= 2;
  // The stored key makes this a one-time hint, given only when the touched stack could in fact be
  // split.
  if (data.isTouch() && count >= 2 && !Prefs::HasKey("DragSplitHintShown")) {
    Prefs::SetInt("DragSplitHintShown", 1);
    HintRequested.Send(kTouchSplitHint);
  }
  if (split) {
    // Integer division leaves the odd unit in the slot: of 7 units, 3 are dragged and 4 stay.
    // Since count is at least 2, neither part is ever empty.
    int half = count / 2;
    auto props = item->CloneProperties();
    m_DraggedItem = SavableItem::Create(item->ItemData, half, &props);
    item->SetCurrentInStack(count - half);
  } else {
    m_DraggedItem = item;
    // From here on only m_DraggedItem and the local pointer keep the stack alive.
    slot.ItemHolder()->SetItem(nullptr);
  }
  m_SourceSlot = &slot;
  m_SourceContainer = &container;

  // The copy is made from the dragged stack, not from the slot, which is by now empty or holds the
  // other half.
  m_DraggedItemRT = slot.GetDragTemplate(m_DraggedItem, m_DraggedItemAlpha);
  m_DraggedItemRT->SetLocalScale(m_DraggedItemScale);
  Vector2 slotPos = RectTransform::Of(slot.gameObject())->screenPosition();
  m_DraggedItemRT->SetScreenPosition(slotPos);
  // Keeps the copy from jumping to the pointer: with the slot at (100, 100) and the pointer at
  // (110, 95) the offset is (-10, 5), so a pointer at (200, 200) puts the copy at (190, 205).
  m_DragOffset = slotPos - data.position;
  m_Dragging = true;
}

void ItemDragHandler::On_Slot_Drag(PointerEventData& data, Slot&, ItemContainer&) {
  if (RectTransform* rt = m_DraggedItemRT.get(); m_Dragging && rt) rt->SetScreenPosition(data.position + m_DragOffset);
}

void ItemDragHandler::On_Slot_EndDrag(PointerEventData& data, Slot& slot, ItemContainer& container) {
  // CancelDrag may have ended the drag while the pointer was still down; the stack is home already
  // and must not be placed again.
  if (!m_Dragging) return;
  SavableItemPtr item = m_DraggedItem;
  auto* es = EventSystem::current();
  GameObject* under = es ? es->objectUnderPointer(data.pointerId) : nullptr;
  // The hit object may be a child of the slot, so the search goes up through its parents.
  Slot* target = under ? under->GetComponentInParent<Slot>() : nullptr;

  if (target) {
    SavableItemPtr current = target->CurrentItem();
    // The slot's own rules come first, whatever it holds. After that an empty slot takes the
    // stack, a stack of the same kind with room merges, and anything else, a full stack of the
    // same kind included, swaps. A whole stack released on its own slot finds it empty and simply
    // returns; a split half released there merges again.
    if (!target->AllowsItem(item)) {
      PutBack(item);
    } else if (!current) {
      if (target->ItemHolder()) {
        target->ItemHolder()->SetItem(item);
      } else {
        Log::Error("You tried to drop an item over a Slot which is not linked with any holder.", target);
        PutBack(item);
      }
    } else if (current->Id() == item->Id() && item->ItemData->StackSize() >= 2 &&
               current->CurrentInStack() < current->ItemData->StackSize()) {
      Merge(*target, item);
    } else {
      Swap(*target, item);
    }
    slot.Refresh();
  } else {
    PlayerDroppedItem.Send(container, slot, item);
    auto* inventory = InventoryController::Instance();
    // A refused drop, or a scene without an inventory controller, sends the stack home.
    if (!inventory || !inventory->Try_DropItem(item)) PutBack(item);
  }
  EndDragVisual();

  if (Prefs::GetInt("tut_level") == 0) {
    Log::Debug("-----------Drag Drag Drag");
    if (Prefs::GetInt("LootTut") >= 1) TutorialStepRequested.Send(6);
  }
  // Written after the check above, so the drag that first sets it does not itself request the
  // step; a later one can.
  Prefs::SetInt("LootTut", 1);
}

void ItemDragHandler::CancelDrag() {
  if (!m_Dragging) return;
  // PutBack must run before EndDragVisual, which clears m_DraggedItem.
  PutBack(m_DraggedItem);
  if (Slot* s = m_SourceSlot.get()) s->Refresh();
  EndDragVisual();
}

void ItemDragHandler::EndDragVisual() {
  if (RectTransform* rt = m_DraggedItemRT.get()) scene()->Destroy(rt->gameObject());
  m_DraggedItemRT.Reset();
  m_DraggedItem = nullptr;
  m_Dragging = false;
}

void ItemDragHandler::PutBack(const SavableItemPtr& item) {
  if (item) ReturnUnits(item, item->CurrentInStack());
}

// The target takes what it can and the rest goes home: if 2 of 5 units fit, ReturnUnits gets 3.
// When all fit it gets 0 and does nothing.
void ItemDragHandler::Merge(Slot& target, const SavableItemPtr& item) {
  int count = item->CurrentInStack();
  auto props = item->CloneProperties();
  int added = 0;
  target.ItemHolder()->TryAddItem(item->ItemData, count, added, &props);
  ReturnUnits(item, count - added);
}

void ItemDragHandler::Swap(Slot& target, const SavableItemPtr& item) {
  Slot* source = m_SourceSlot.get();
  SavableItemPtr former = target.CurrentItem();
  // The trade needs both sides to agree: the target's rules were checked by the caller, and here
  // the source slot must accept what would come back. Otherwise nothing in the target changes.
  if (!source || !source->ItemHolder() || !source->AllowsItem(former)) {
    PutBack(item);
    return;
  }
  if (source->HasItem()) {
    // A split stack cannot trade places with a whole one: its units go home.
    PutBack(item);
    return;
  }
  // `former` keeps the target's old stack alive while its holder is overwritten.
  target.ItemHolder()->SetItem(item);
  source->ItemHolder()->SetItem(former);
}

// Puts `units` of the dragged kind (with its properties) back: into the empty source slot as they
// are, else into the source container and then the source slot; only what neither can hold is
// dropped into the world.
void ItemDragHandler::ReturnUnits(const SavableItemPtr& item, int units) {
  if (!item || units <= 0) return;
  Slot* source = m_SourceSlot.get();
  if (source && source->ItemHolder() && !source->HasItem()) {
    // A whole stack goes back as the same object. A part, as left by a merge, becomes a new stack
    // with cloned properties, because `item` still counts the units that were placed elsewhere.
    if (units == item->CurrentInStack()) {
      source->ItemHolder()->SetItem(item);
    } else {
      auto props = item->CloneProperties();
      source->ItemHolder()->SetItem(SavableItem::Create(item->ItemData, units, &props));
    }
    return;
  }
  // Reached when the source slot is gone, has no holder or is filled, as after a split. Each step
  // is offered only what the one before left: of 5 units, if the container takes 3 and the source
  // slot 1, then 1 is dropped.
  int remaining = units;
  auto props = item->CloneProperties();
  if (ItemContainer* c = m_SourceContainer.get()) {
    int added = 0;
    CollectionUtils::AddItem(item->ItemData, remaining, c->Slots, added, &props);
    remaining -= added;
  }
  if (remaining > 0 && source && source->ItemHolder()) {
    int added = 0;
    source->ItemHolder()->TryAddItem(item->ItemData, remaining, added, &props);
    remaining -= added;
  }
  if (remaining > 0) {
    auto rest = SavableItem::Create(item->ItemData, remaining, &props);
    auto* inventory = InventoryController::Instance();
    if (!inventory || !inventory->Try_DropItem(rest))
      Log::Warning(Format("{0} x {1} found no place to go back to.", item->Name(), remaining));
  }
}

}  // namespace Thornvale
