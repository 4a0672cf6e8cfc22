#pragma once
// What a pointer or selection event carries, and the handler interfaces components implement to
// receive them. An event goes to the first object, from the one hit upward, that has a handler.
#include "platform/math/vector.h"
#include "platform/scene/object.h"

namespace Thornvale {

class GameObject;
class EventSystem;

enum class PointerButton { Left, Right, Middle };

// Keys the user interface itself asks about (quick transfer, split).
enum class UIKey { LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt };

struct RaycastResult {
  Ref<GameObject> gameObject;
  Vector2 screenPosition;
  int sortingOrder = 0;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
  void Use() { used = true; }
  virtual ~BaseEventData() = default;
};

struct PointerEventData : BaseEventData {
  // The mouse is pointer -1; touches count from 0.
  static constexpr int kMouse = -1;
  int pointerId = kMouse;
  PointerButton button = PointerButton::Left;
  Vector2 position, delta, pressPosition;
  float pressTime = 0;  // real time of the press, seconds
  float clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  Ref<GameObject> pointerEnter;     // object the pointer is over
  Ref<GameObject> pointerPress;     // object that took the press
  Ref<GameObject> rawPointerPress;  // object hit by the press, handler or not
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;      // object being dragged
  RaycastResult pointerCurrentRaycast, pointerPressRaycast;

  bool isTouch() const { return pointerId >= 0; }
  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData&, Vector2 scrollDelta) = 0;
};
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect(BaseEventData&) = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect(BaseEventData&) = 0; };
struct ISubmitHandler { virtual ~ISubmitHandler() = default; virtual void OnSubmit(BaseEventData&) = 0; };
// Typed characters and editing keys, sent to the selected object.
struct ITextInputHandler {
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const std::string& text) = 0;
  virtual void OnBackspace() = 0;
};

}  // namespace Thornvale
