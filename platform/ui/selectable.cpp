/*
 * Keeps three flags, pointer inside, pointer down and selected, and shows them as one tint on a
 * graphic. Each event handler updates its flag and calls EvaluateAndTransition, which reduces the
 * flags to a single state and passes it to DoStateTransition. The selection itself is held by the
 * EventSystem; m_HasSelection follows it through OnSelect and OnDeselect.
 */
#include "platform/ui/selectable.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

void Selectable::Awake() {
  RectTransform::Of(gameObject());
  // A graphic assigned before Awake is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
  // Cleared here so that an old press or hover does not show when the object is enabled again.
  m_PointerInside = m_PointerDown = false;
  if (m_HasSelection) {
    // The selection is given up only if this object still holds it, so another object's selection
    // is left alone.
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
    m_HasSelection = false;
  }
  // Normal is painted directly; evaluating could give Disabled for an element that is not
  // interactable.
  DoStateTransition(SelectionState::Normal, true);
}

void Selectable::SetInteractable(bool value) {
  if (m_Interactable == value) return;
  m_Interactable = value;
  // An element that can't be used must not stay selected. The pointer flags are kept, so switching
  // it back on under the pointer shows Highlighted again.
  if (!value) {
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition(true);
}

bool Selectable::IsInteractable() const { return m_Interactable && CanvasGroup::IsInteractable(gameObject()); }

// The order of the tests is the priority: an element both hovered and selected shows Selected, and
// pressing it shows Pressed. Disabled wins over everything.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  auto* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

// Leaves the flags alone, so the next pointer or selection event paints the real state again.
void Selectable::ShowState(SelectionState state, bool instant) { DoStateTransition(state, instant); }

void Selectable::EvaluateAndTransition(bool instant) { DoStateTransition(currentSelectionState(), instant); }

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition != Transition::ColorTint) return;
  Color tint;
  switch (state) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Highlighted: tint = colors.highlightedColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Selected: tint = colors.selectedColor; break;
    case SelectionState::Disabled: tint = colors.disabledColor; break;
  }
  // This replaces the graphic's own colour, so a colour set on the graphic directly lasts only
  // until the next transition.
  m_CurrentTint = tint * colors.colorMultiplier;
  // Tints are applied in full at once; a fade would go through the tween system.
  if (targetGraphic) targetGraphic->color = m_CurrentTint;
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable()) {
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
      es->SetSelectedGameObject(gameObject(), data);
  }
  // Set after the selection call, so that the last tint painted is the pressed one. A press on a
  // non-interactable element is recorded too, but still shows Disabled.
  m_PointerDown = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  m_PointerDown = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_PointerInside = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_PointerInside = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  m_HasSelection = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  m_HasSelection = false;
  EvaluateAndTransition();
}

}  // namespace Thornvale
