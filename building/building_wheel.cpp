/*
 * Runs a two-stage menu: the player picks a category, then a piece of it, and the pick is written
 * to the player's SelectedBuildable. Scrolling and keys arrive through Update, pointer picks
 * through OnSlot, and both end in the same two methods, one per stage. Opening and closing go
 * through the SelectBuildable tryers, where a stop asked for in the piece stage steps back to the
 * categories instead of closing. Code that means to close therefore clears m_ChoosingPiece first
 * or asks twice.
 */
#include "building/building_wheel.h"

#include <cmath>

#include "building/building_piece.h"
#include "inventory/inventory_controller.h"
#include "items/savable_item.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

int BuildingCategory::Select(int index) {
  const int n = static_cast<int>(m_Pieces.size());
  // An empty category has no entry to wrap to, and the modulo below would divide by zero.
  if (n == 0) return m_CurrentIndex = 0;
  // The % operator keeps the sign of its left side, so n is added before the second one. With 5
  // pieces, -1 becomes 4 and 5 becomes 0.
  m_CurrentIndex = ((index % n) + n) % n;
  return m_CurrentIndex;
}

void BuildingWheel::Start() {
  PlayerEventHandler* player = Player();
  if (!player) {
    SetEnabled(false);
    return;
  }
  player->SelectBuildable.AddStartTryer(this, &BuildingWheel::TryStart_SelectBuildable);
  player->SelectBuildable.AddStopTryer(this, &BuildingWheel::TryStop_SelectBuildable);
  if (InventoryController* inventory = InventoryController::Instance())
    inventory->State.AddChangeListener(this, &BuildingWheel::OnChanged_InventoryState);
  if (m_Window) m_Window->SetActive(false);
}

bool BuildingWheel::HasPieces(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Categories.size())) return false;
  const BuildingCategory& c = m_Categories[static_cast<size_t>(index)];
  return c.CategoryName() != kNone && !c.m_Pieces.empty();
}

// Falls back to 0 when no category has pieces, so the result does not prove that HasPieces holds
// for it. With no categories at all 0 is not a valid index, and Refresh returns before using it.
int BuildingWheel::FirstWithPieces() const {
  for (int i = 0; i < static_cast<int>(m_Categories.size()); ++i)
    if (HasPieces(i)) return i;
  return 0;
}

bool BuildingWheel::TryStart_SelectBuildable() {
  PlayerEventHandler* player = Player();
  InventoryController* inventory = InventoryController::Instance();
  // The refusals come before the first write, so a failed start leaves the wheel and the view lock
  // as they were. Without an inventory controller the inventory counts as closed.
  if (!player || (inventory && !inventory->IsClosed())) return false;
  const SavableItemPtr& item = player->EquippedItem.Get();
  const ItemProperty::Value* v = item ? item->GetPropertyValue("Allows Building") : nullptr;
  if (!v || v->GetType() != ItemProperty::Type::Bool || !v->Bool()) return false;
  m_Open = true;
  m_ChoosingPiece = false;
  // It opens where a piece can be picked at once: on the category last built from, or the first
  // that has pieces; never on "None", which would only close it again.
  if (!HasPieces(m_CategoryIndex)) m_CategoryIndex = FirstWithPieces();
  if (m_Window) m_Window->SetActive(true);
  player->ViewLocked.Set(true);
  Refresh();
  ShowSupport(true);
  return true;
}

bool BuildingWheel::TryStop_SelectBuildable() {
  if (m_ChoosingPiece) {
    m_ChoosingPiece = false;
    Refresh();
    // Returning false refuses the stop, so the view stays locked and the window stays up. The next
    // call finds the flag cleared and closes fully.
    return false;
  }
  m_Open = false;
  if (m_Window) m_Window->SetActive(false);
  if (PlayerEventHandler* player = Player()) player->ViewLocked.Set(false);
  ShowSupport(false);
  return true;
}

void BuildingWheel::OnChanged_InventoryState() {
  InventoryController* inventory = InventoryController::Instance();
  PlayerEventHandler* player = Player();
  if (!player || !inventory || inventory->IsClosed() || !player->SelectBuildable.Active) return;
  // The first stop may be spent on leaving the piece stage; the second one then closes the wheel.
  if (!player->SelectBuildable.TryStop()) player->SelectBuildable.TryStop();
}

void BuildingWheel::CurrentCategory(int index) {
  if (m_Categories.empty()) return;
  m_ChoosingPiece = false;
  const int n = static_cast<int>(m_Categories.size());
  const int next = ((index % n) + n) % n;
  const bool changed = next != m_CategoryIndex;
  m_CategoryIndex = next;
  // Step has already moved m_CategoryIndex and played this sound, so confirming the highlighted
  // category is silent here, while tapping a different slot is not.
  if (changed) m_RefreshAudio.Play2D();
  PlayerEventHandler* player = Player();
  if (m_Categories[static_cast<size_t>(m_CategoryIndex)].CategoryName() == kNone) {
    if (player) {
      player->SelectedBuildable.Set(Ref<BuildingPiece>());
      player->SelectBuildable.TryStop();
    }
    Refresh();
    return;
  }
  m_ChoosingPiece = true;
  Refresh();
}

void BuildingWheel::CurrentPices(int index) {
  if (!m_ChoosingPiece || m_Categories.empty()) return;
  BuildingCategory& category = m_Categories[static_cast<size_t>(m_CategoryIndex)];
  if (category.m_Pieces.empty()) return;
  category.Select(index);
  if (PlayerEventHandler* player = Player())
    player->SelectedBuildable.Set(
        Ref<BuildingPiece>(category.m_Pieces[static_cast<size_t>(category.CurrentIndex())].Get()));
  m_SelectPieceAudio.Play2D();
  // Chosen: the wheel closes and the preview is in front of the player.
  m_ChoosingPiece = false;
  if (PlayerEventHandler* player = Player()) player->SelectBuildable.TryStop();
  Refresh();
}

void BuildingWheel::OnSlot(int slot) {
  if (!m_Open) return;
  if (m_ChoosingPiece)
    CurrentPices(slot);
  else
    CurrentCategory(slot);
}

// Moves the highlight and leaves SelectedBuildable alone until Confirm. From category 0 of 4, a
// direction of -1 wraps to 3.
void BuildingWheel::Step(int direction) {
  if (m_Categories.empty()) return;
  if (m_ChoosingPiece) {
    BuildingCategory& category = m_Categories[static_cast<size_t>(m_CategoryIndex)];
    direction > 0 ? category.SelectNext() : category.SelectPrevious();
    m_SelectPieceAudio.Play2D();
  } else {
    const int n = static_cast<int>(m_Categories.size());
    m_CategoryIndex = ((m_CategoryIndex + direction) % n + n) % n;
    m_RefreshAudio.Play2D();
  }
  Refresh();
}

void BuildingWheel::Confirm() {
  if (m_ChoosingPiece)
    CurrentPices(m_Categories[static_cast<size_t>(m_CategoryIndex)].CurrentIndex());
  else
    CurrentCategory(m_CategoryIndex);
}

void BuildingWheel::Update() {
  PlayerEventHandler* player = Player();
  if (!m_Open || !player) return;
  // The wheel turns one step per notch (or per threshold of smooth scrolling).
  const float scroll = player->ScrollValue.Get();
  float& pos = m_ChoosingPiece ? m_PieceScrollPos : m_CategoryScrollPos;
  if (scroll != 0) {
    // Scroll adds up over frames and opposite turns cancel out. With a threshold of 1, three
    // frames of 0.4 give 0.4, 0.8 and a clamped 1, which makes one step and starts again from 0;
    // the excess is dropped.
    pos = Mathf::Clamp(pos + scroll, -m_ScrollThreeshold, m_ScrollThreeshold);
    if (std::fabs(pos) >= m_ScrollThreeshold) {
      pos = 0;
      Step(scroll > 0 ? 1 : -1);
    }
  }
  if (Input::GetKeyDown(KeyCode::DownArrow)) Step(1);
  if (Input::GetKeyDown(KeyCode::UpArrow)) Step(-1);
  // One confirm key counts per frame. Without the break, Return and Space pressed together would
  // choose a category and then at once a piece in it.
  for (KeyCode confirm : {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space})
    if (Input::GetKeyDown(confirm)) {
      // The press is the wheel's: nothing behind it (a story box's "Got it") acts on it too.
      Input::UseKeyDown(confirm);
      Confirm();
      break;
    }
}

void BuildingWheel::Refresh() {
  if (m_Categories.empty()) return;
  const BuildingCategory& category = m_Categories[static_cast<size_t>(m_CategoryIndex)];
  // The stage decides what the slots stand for. With 3 entries, slots 0 to 2 are shown and the
  // rest are hidden; entries beyond the last slot get no image.
  const int count = m_ChoosingPiece ? static_cast<int>(category.m_Pieces.size()) : static_cast<int>(m_Categories.size());
  const int selected = m_ChoosingPiece ? category.CurrentIndex() : m_CategoryIndex;
  for (int i = 0; i < static_cast<int>(m_SlotImages.size()); ++i) {
    Image* image = m_SlotImages[static_cast<size_t>(i)].get();
    Text* text = i < static_cast<int>(m_SlotTexts.size()) ? m_SlotTexts[static_cast<size_t>(i)].get() : nullptr;
    if (!image) continue;
    const bool used = i < count;
    image->gameObject()->SetActive(used);
    if (!used) continue;
    const bool chosen = i == selected;
    image->color = chosen ? kSelectedColor : kDefaultColor;
    image->transform()->SetLocalScale(Vector3::one() * (chosen ? category.m_SelectionScale : 1.f));
    if (text) {
      // The index is checked against the number of pieces, not of names, so m_PieceNames must be
      // at least as long as m_Pieces.
      text->SetText(m_ChoosingPiece ? category.m_PieceNames[static_cast<size_t>(i)]
                                    : m_Categories[static_cast<size_t>(i)].CategoryName());
      // The chosen slot also reads black on green: it differs in brightness, not only in hue.
      text->color = chosen ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
    }
  }
  if (m_CategoryName) m_CategoryName->SetText(category.CategoryName());
  if (m_PieceName)
    m_PieceName->SetText(m_ChoosingPiece && !category.m_PieceNames.empty()
                             ? category.m_PieceNames[static_cast<size_t>(category.CurrentIndex())]
                             : std::string(m_ChoosingPiece ? "" : "Choose a category"));
}

void BuildingWheel::ShowSupport(bool shown) {
  Scene* scene = gameObject()->scene();
  for (BuildingPiece* piece : scene->FindObjectsOfType<BuildingPiece>())
    if (piece->State() == PieceState::Placed) piece->ShowSupport(shown);
}

}  // namespace Thornvale
