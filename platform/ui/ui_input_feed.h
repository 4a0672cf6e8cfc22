#pragma once
// Hands what the input service saw this frame to the user interface: the mouse (moves, the
// left, right and middle buttons, the wheel), touches (one pointer per finger), typed text,
// backspace and enter, and the held modifier keys. Put one on the event system's object.
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class EventSystem;

class UIInputFeed final : public Component {
 public:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  EventSystem* Events();
  void FeedMouse(EventSystem& events);
  void FeedTouches(EventSystem& events);
  void FeedKeyboard(EventSystem& events);
  void ReleaseMouse(EventSystem& events);

  Ref<EventSystem> m_Events;
  bool m_HasMouse = false;  // a position was handed over
  Vector2 m_LastMouse;
  bool m_Held[3] = {};
};

}  // namespace Thornvale
