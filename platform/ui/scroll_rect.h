#pragma once
#include "platform/scene/component.h"
#include "platform/ui/event_data.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class RectTransform;

// A viewport onto a larger content, moved by dragging or the scroll wheel and kept from
// leaving the viewport uncovered. Put a RectMask2D on the viewport to clip the content.
class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this element
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 20;
  UIEvent<Vector2> onValueChanged;

  // 0 = content at its left / bottom end, 1 = right / top end.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  void SetVerticalNormalizedPosition(float v);
  // Moves the content by a delta in screen pixels, then clamps.
  void ScrollBy(Vector2 screenDelta);

  void OnInitializePotentialDrag(PointerEventData& data) override {}
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override {}
  void OnScroll(PointerEventData& data, Vector2 delta) override;

  void Awake() override;

 private:
  RectTransform* View() const;
  // How far the content can move (its size beyond the viewport's), in content-parent units.
  Vector2 Overflow() const;
  void Clamp();
  bool m_Dragging = false;
};

}  // namespace Thornvale
