/*
 * Draws the item of one holder as a selectable slot and passes the slot's input on as messages
 * that carry the slot itself. LinkWithHolder subscribes to the holder, whose updates lead to
 * Refresh, so the picture follows the data without the code that changes an item having to redraw
 * it. For drags the slot only reports events and builds the floating copy; moving the stack is
 * left to ItemDragHandler.
 */
#include "inventory/slot.h"

#include <algorithm>

#include "inventory/durability_bar.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/tween.h"

namespace Thornvale {

void Slot::Awake() {
  Selectable::Awake();
  Parent = gameObject()->parentObject() ? gameObject()->parentObject()->GetComponentInParent<ItemContainer>(true) : nullptr;
  // Nothing is drawn until the first Refresh, so a slot not yet linked looks empty.
  if (m_ItemIcon) m_ItemIcon->SetEnabled(false);
  if (m_StackDisplayer) m_StackDisplayer->SetEnabled(false);
  if (m_DurabilityBar) m_DurabilityBar->SetActive(false);
}

void Slot::OnDestroy() {
  if (m_ItemHolder) m_ItemHolder->Updated.RemoveListener(this, &Slot::On_HolderUpdated);
}

// The old holder's listener comes off first, or its changes would go on redrawing a slot that no
// longer shows it. The direct Refresh is needed because the new holder reports only later changes.
// A null holder leaves the slot unlinked.
void Slot::LinkWithHolder(ItemHolderPtr holder) {
  if (m_ItemHolder) m_ItemHolder->Updated.RemoveListener(this, &Slot::On_HolderUpdated);
  m_ItemHolder = std::move(holder);
  Refresh();
  if (m_ItemHolder) m_ItemHolder->Updated.AddListener(this, &Slot::On_HolderUpdated);
}

void Slot::On_HolderUpdated(Thornvale::ItemHolder&) { Refresh(); }

void Slot::Refresh() {
  SavableItemPtr item = CurrentItem();
  if (m_ItemIcon) {
    m_ItemIcon->SetEnabled(item != nullptr);
    if (item) m_ItemIcon->sprite = item->ItemData->Icon();
  }
  if (m_StackDisplayer) {
    // A single unit shows no number; the count appears from 2 upwards, as "x2".
    bool show = item && item->CurrentInStack() > 1;
    m_StackDisplayer->SetEnabled(show);
    m_StackDisplayer->SetText(show ? Format("x{0}", item->CurrentInStack()) : "");
  }
  if (m_DurabilityBar) {
    ItemProperty::Value* durability = item ? item->GetPropertyValue("Durability") : nullptr;
    m_DurabilityBar->SetActive(durability != nullptr);
    if (durability) m_DurabilityBar->SetFillAmount(durability->Float().Ratio());
  }
  // Sent last, so listeners find the slot already showing its new state.
  Refreshed.Send(*this);
}

// An item needs every required property but only one of the required categories. An empty list
// sets no condition, and a null item is refused even by a slot without rules.
bool Slot::AllowsItem(const SavableItemPtr& item) const {
  if (!item) return false;
  for (const auto& p : m_RequiredProperties)
    if (!item->HasProperty(p)) return false;
  if (m_RequiredCategories.empty()) return true;
  return std::find(m_RequiredCategories.begin(), m_RequiredCategories.end(), item->ItemData->Category()) !=
         m_RequiredCategories.end();
}

// Builds the copy from plain objects instead of cloning the slot, so it has no Slot component and
// no holder link. The caller has to destroy it; ItemDragHandler does so when the drag ends.
RectTransform* Slot::GetDragTemplate(const SavableItemPtr& forItem, float alpha) {
  auto* mine = RectTransform::Of(gameObject());
  Canvas* canvas = mine->canvas();
  // Placed under the root canvas, outside the slot's own container.
  Transform* parent = canvas ? canvas->rootCanvas()->transform() : transform()->root();
  GameObject* copy = scene()->CreateGameObject(gameObject()->name() + " (Dragged)", parent);
  auto* rt = RectTransform::Of(copy);
  Rect r = mine->rect();
  rt->SetSizeDelta({r.width, r.height});
  rt->SetPivot(mine->pivot());
  auto* group = copy->AddComponent<CanvasGroup>();
  group->alpha = alpha;
  group->blocksRaycasts = false;  // the pointer must see the slot below the copy
  auto* background = copy->AddComponent<Image>();
  if (auto* own = GetComponent<Image>()) {
    background->sprite = own->sprite;
    background->color = own->color;
  }
  GameObject* icon = scene()->CreateGameObject("Icon", copy->transform());
  RectTransform::Of(icon)->StretchToParent();
  // On a stretched rect this is relative to the parent: the icon is 8 smaller each way, so a 64
  // wide slot gets a 56 wide icon.
  RectTransform::Of(icon)->SetSizeDelta({-8, -8});
  auto* iconImage = icon->AddComponent<Image>();
  iconImage->sprite = forItem ? forItem->ItemData->Icon() : nullptr;
  iconImage->preserveAspect = true;
  // Counts the stack passed in, so after a split the copy shows the dragged half and the slot
  // shows what stayed.
  if (forItem && forItem->CurrentInStack() > 1) {
    GameObject* count = scene()->CreateGameObject("Count", copy->transform());
    RectTransform::Of(count)->StretchToParent();
    auto* text = count->AddComponent<Text>();
    text->alignment = TextAnchor::LowerRight;
    text->fontSize = m_StackDisplayer ? m_StackDisplayer->fontSize : 14;
    text->SetText(Format("x{0}", forItem->CurrentInStack()));
  }
  copy->transform()->SetAsLastSibling();
  return rt;
}

void Slot::SetScale(float scale, float duration) {
  auto* rt = RectTransform::Of(gameObject());
  // A scale tween still running would overwrite the new value on its next step.
  Tweens::KillTarget(rt);
  if (duration <= 0)
    rt->SetLocalScale(scale);
  else
    Tweens::Scale(rt, scale, duration).SetUpdate(true);
}

void Slot::OnSelect(BaseEventData& data) {
  Selectable::OnSelect(data);
  E_Select.Send(data, *this);
}

void Slot::OnDeselect(BaseEventData& data) {
  auto* inventory = InventoryController::Instance();
  auto* gui = GUIController::Instance();
  // Neither E_Deselect nor the base handler runs in this case, so listeners such as the details
  // panel never learn of the brief loss. An empty slot is let go even with the pointer there,
  // since it has nothing left to show.
  if (HasItem() && inventory && !inventory->IsClosed() && gui && gui->MouseOverSelectionKeeper()) {
    // Pressing the details panel must not lose the slot it shows.
    StartCoroutine(C_SelectAgain(), "C_SelectAgain");
    return;
  }
  E_Deselect.Send(data, *this);
  Selectable::OnDeselect(data);
}

Task Slot::C_SelectAgain() {
  // Selecting waits a frame, until the selection change that caused this deselect is over.
  co_await NextFrame{};
  Select();
}

void Slot::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  PointerDown.Send(data, *this);
}

void Slot::OnPointerUp(PointerEventData& data) {
  Selectable::OnPointerUp(data);
  PointerUp.Send(data, *this);
}

void Slot::OnBeginDrag(PointerEventData& data) { BeginDrag.Send(data, *this); }
void Slot::OnDrag(PointerEventData& data) { Drag.Send(data, *this); }

void Slot::OnEndDrag(PointerEventData& data) {
  // The drag handler places the stack during this call, so HasItem below tells the outcome of the
  // drag and picks the matching look.
  EndDrag.Send(data, *this);
  auto* es = EventSystem::current();
  GameObject* under = es ? es->objectUnderPointer(data.pointerId) : nullptr;
  if (under != gameObject()) {
    GUIController::ClearSelection();
    ShowState(HasItem() ? SelectionState::Normal : SelectionState::Disabled, true);
  }
}

}  // namespace Thornvale
