#pragma once
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class RectTransform;

// A value between a minimum and a maximum, set by pressing or dragging along the slider.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  UIEvent<float> onValueChanged;

  float minValue() const { return m_Min; }
  float maxValue() const { return m_Max; }
  void SetRange(float min, float max);
  float value() const { return m_Value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screenPoint);
  float Clamp(float v) const;
  float m_Min = 0, m_Max = 1, m_Value = 0;
};

}  // namespace Thornvale
