#pragma once
// Something the player can press and select. It shows its state (normal, highlighted, pressed,
// selected, disabled) by tinting its target graphic; with a fade duration of 0 the change is
// instant.
#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/ui/event_data.h"

namespace Thornvale {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0;  // seconds; 0 switches at once
  static ColorBlock Default() { return {}; }
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
  enum class Transition { None, ColorTint };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // none: the Graphic on the same object, found on Awake

  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool value);
  // Interactable, and no canvas group above switches interaction off.
  bool IsInteractable() const;

  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return m_PointerInside; }
  bool isPointerDown() const { return m_PointerDown; }
  bool hasSelection() const { return m_HasSelection; }

  // Makes this the event system's selection.
  void Select();
  // Shows a state's look now, whatever the pointer does.
  void ShowState(SelectionState state, bool instant);
  // The tint currently applied to the target graphic.
  Color currentTint() const { return m_CurrentTint; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;

 protected:
  void EvaluateAndTransition(bool instant = false);
  virtual void DoStateTransition(SelectionState state, bool instant);

 private:
  bool m_Interactable = true;
  bool m_PointerInside = false, m_PointerDown = false, m_HasSelection = false;
  Color m_CurrentTint = Color::white();
};

}  // namespace Thornvale
