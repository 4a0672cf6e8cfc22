/*
 * Keeps one slot of a container selected and the player's equipped item in step with it. Digits,
 * scrolling, a click, the end of sleep and a refresh of the selected slot all lead to
 * TrySelectSlot, which equips the slot's item, scales the slot and moves the frame onto it. The
 * slot list is a copy of the container's, taken again at each selection. Awake has to find the
 * container first, or there are no slots to select.
 */
#include "inventory/hotbar.h"

#include <algorithm>
#include <charconv>

#include "core/player_event_handler.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

namespace {
// Whole text as one integer ("3"); anything else is not a digit press.
bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The pointer test turns down trailing text such as "3a", the error test a number too large for
  // an int.
  return ec == std::errc() && ptr == end;
}
bool InventoryOpen() {
  InventoryController* inventory = InventoryController::Instance();
  return inventory && !inventory->IsClosed();
}
}  // namespace

void Hotbar::Awake() {
  m_HotbarContainer = GetComponent<ItemContainer>();
  if (!m_HotbarContainer) return;
  m_HotbarContainer->Slot_Refreshed.AddListener(this, &Hotbar::On_SlotRefreshed);
  m_HotbarContainer->Slot_PointerUp.AddListener(this, &Hotbar::On_SlotPointerUp);
}

void Hotbar::Start() { StartCoroutine(C_Start(), "C_Start"); }

Task Hotbar::C_Start() {
  if (PlayerEventHandler* player = Player()) {
    player->DestroyEquippedItem.SetTryer(this, &Hotbar::Try_DestroyEquippedItem);
    player->Sleep.AddStopListener(this, &Hotbar::On_SleepStop);
  }
  if (m_HotbarContainer) m_HotbarSlots = m_HotbarContainer->Slots;

  GameObject* frame = scene()->CreateGameObject("Frame", transform());
  RectTransform::Of(frame);
  m_Frame = frame->AddComponent<Image>();
  m_Frame->sprite = m_FrameSprite ? m_FrameSprite : DefaultFrameSprite();
  m_Frame->color = m_FrameColor;
  // Lets presses through to the slot the frame lies over.
  m_Frame->raycastTarget = false;
  frame->SetActive(false);

  co_await NextFrame{};
  // Slots made after set-up (the inventory binds its holders at its own start) count too.
  if (m_HotbarContainer) m_HotbarSlots = m_HotbarContainer->Slots;
  TrySelectSlot(m_FirstSelected);
}

SpriteRef Hotbar::DefaultFrameSprite() {
  static const SpriteRef frame = [] {
    SpriteShape outline;
    outline.kind = SpriteShape::Kind::Frame;
    return Sprite::FromShape("Hotbar Frame", outline);
  }();
  return frame;
}

int Hotbar::SelectedIndex() const {
  auto it = std::find(m_HotbarSlots.begin(), m_HotbarSlots.end(), m_SelectedSlot.get());
  return it == m_HotbarSlots.end() ? -1 : static_cast<int>(it - m_HotbarSlots.begin());
}

void Hotbar::TrySelectSlot(int index) {
  if (m_HotbarContainer) m_HotbarSlots = m_HotbarContainer->Slots;
  if (m_HotbarSlots.empty()) return;
  // The digit 3 arrives as index 2. A 0 arrives as -1 and gets the first slot; a 9 on a bar of six
  // arrives as 8 and gets the last, 5.
  index = std::clamp(index, 0, static_cast<int>(m_HotbarSlots.size()) - 1);
  Slot* slot = m_HotbarSlots[static_cast<size_t>(index)];
  if (!slot) return;

  // The result is not looked at: the slot becomes the selected one even when the change is
  // refused.
  if (PlayerEventHandler* player = Player()) player->ChangeEquippedItem.Try(slot->CurrentItem(), false);

  if (m_SelectedSlot && m_SelectedSlot.get() != slot) m_SelectedSlot->SetScale(1.f, 0.2f);
  m_SelectedSlot = slot;
  slot->SetScale(m_SelectedSlotScale, 0.1f);
  // Scrolling continues from whatever was selected last, however it was selected.
  m_LastIndex = index;

  if (m_Frame) {
    m_Frame->gameObject()->SetActive(true);
    m_Frame->transform()->SetParent(slot->transform(), false);
    RectTransform* rt = RectTransform::Of(m_Frame->gameObject());
    rt->StretchToParent();
    rt->SetSizeDelta({2 * kFrameOutset, 2 * kFrameOutset});
    // Over the slot's icon and count, which show through the outline's open middle.
    m_Frame->transform()->SetAsLastSibling();
  }
}

bool Hotbar::Try_DestroyEquippedItem() {
  PlayerEventHandler* player = Player();
  if (!player || !m_HotbarContainer) return false;
  SavableItemPtr item = player->EquippedItem.Get();
  // Checked before unequipping, so an equipped item that is not in this container stays in the
  // player's hands.
  if (!item || !m_HotbarContainer->HasItem(item)) return false;
  player->ChangeEquippedItem.Try(nullptr, true);
  return m_HotbarContainer->TryRemoveItem(item);
}

void Hotbar::On_SleepStop() { TrySelectSlot(0); }

void Hotbar::On_SlotRefreshed(Slot& slot) {
  if (&slot != m_SelectedSlot.get()) return;
  const int index = SelectedIndex();
  // Selecting the same slot again equips what it holds now, for example after its item was
  // swapped.
  if (index >= 0) TrySelectSlot(index);
}

void Hotbar::On_SlotPointerUp(PointerEventData& data, Slot& slot) {
  if (&slot == m_SelectedSlot.get()) return;
  GameObject* pressed = data.pointerPress ? data.pointerPress.get() : data.rawPointerPress.get();
  // The press must have begun on this slot or a child of it, so letting go here of something
  // dragged from another slot does not select.
  if (!pressed || (pressed != slot.gameObject() && !pressed->transform()->IsChildOf(slot.transform()))) return;
  auto it = std::find(m_HotbarSlots.begin(), m_HotbarSlots.end(), &slot);
  if (it != m_HotbarSlots.end()) TrySelectSlot(static_cast<int>(it - m_HotbarSlots.begin()));
}

void Hotbar::Update() {
  HandleDigits();
  HandleScroll();
}

void Hotbar::HandleDigits() {
  if (!m_SelectByDigits) return;
  PlayerEventHandler* player = Player();
  if (player && player->SelectBuildable.Active) return;
  int n = 0;
  if (Input::anyKeyDown() && ParseInt(Input::inputString(), n)) TrySelectSlot(n - 1);
}

void Hotbar::HandleScroll() {
  if (!m_EnableScrolling) return;
  PlayerEventHandler* player = Player();
  if (!player || player->SelectBuildable.Active || InventoryOpen()) return;
  const float scroll = player->ScrollValue.Get();
  if (scroll == 0 || m_HotbarSlots.empty()) return;

  // Small steps add up: at a threshold of 1, two steps of 0.5 move one slot, and turning back
  // after the first has to undo its 0.5 before it counts the other way. The clamp and the reset
  // drop any excess, so one large step also moves a single slot.
  m_CurScrollValue = Mathf::Clamp(m_CurScrollValue + scroll, -m_ScrollThreeshold, m_ScrollThreeshold);
  const bool reached = scroll > 0 ? m_CurScrollValue >= m_ScrollThreeshold : m_CurScrollValue <= -m_ScrollThreeshold;
  if (!reached) return;
  m_CurScrollValue = 0;
  const int count = static_cast<int>(m_HotbarSlots.size());
  // Adding count before the second remainder keeps the index from going negative: with six slots,
  // down from 0 gives -1, then 5; up from 5 gives 6 % 6, which is 0.
  m_LastIndex = ((m_LastIndex + (scroll > 0 ? 1 : -1)) % count + count) % count;
  TrySelectSlot(m_LastIndex);
}

}  // namespace Thornvale
