#include "platform/ui/ui_input_feed.h"

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_keys.h"

namespace Thornvale {

namespace {
constexpr PointerButton kButtons[3] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
}

void UIInputFeed::Awake() {
  if (EventSystem* events = Events()) UseInputKeys(*events);
}

EventSystem* UIInputFeed::Events() {
  if (!m_Events) m_Events = GetComponent<EventSystem>();
  if (!m_Events) m_Events = EventSystem::current();
  return m_Events.get();
}

void UIInputFeed::Update() {
  EventSystem* events = Events();
  if (!events) return;
  {
    // The pointer reaches the interface even while input is withheld from the game: what owns
    // the screen then is a panel whose buttons must work.
    Input::ReadThrough through;
    FeedMouse(*events);
    FeedTouches(*events);
  }
  FeedKeyboard(*events);
}

void UIInputFeed::OnDisable() {
  if (EventSystem* events = m_Events.get()) ReleaseMouse(*events);
}

void UIInputFeed::FeedMouse(EventSystem& events) {
  // A locked cursor is the player looking around, not pointing; a press that was under way
  // ends here so no drag is left hanging. Fingers drive their own pointers, and the mouse the
  // system makes up from them would press everything twice.
  if (Cursor::lockState() == CursorLockMode::Locked || Input::touchCount() > 0) {
    ReleaseMouse(events);
    return;
  }
  const Vector2 position = Input::mousePosition();
  if (!m_HasMouse || !(position == m_LastMouse)) events.InjectPointerMove(position);
  m_HasMouse = true;
  m_LastMouse = position;
  for (int b = 0; b < 3; ++b) {
    // A press and release within one frame still clicks.
    if (Input::GetMouseButtonDown(b) && !m_Held[b]) {
      events.InjectPointerDown(position, kButtons[b]);
      m_Held[b] = true;
    }
    if (m_Held[b] && (Input::GetMouseButtonUp(b) || !Input::GetMouseButton(b))) {
      events.InjectPointerUp(position, kButtons[b]);
      m_Held[b] = false;
    }
  }
  if (const Vector2 scroll = Input::mouseScrollDelta(); scroll.sqrMagnitude() > 0)
    events.InjectScroll(position, scroll);
}

void UIInputFeed::ReleaseMouse(EventSystem& events) {
  for (int b = 0; b < 3; ++b)
    if (m_Held[b]) {
      events.InjectPointerUp(m_LastMouse, kButtons[b]);
      m_Held[b] = false;
    }
}

void UIInputFeed::FeedTouches(EventSystem& events) {
  for (const Touch& touch : Input::touches()) {
    switch (touch.phase) {
      case TouchPhase::Began: events.InjectPointerDown(touch.position, PointerButton::Left, touch.fingerId); break;
      case TouchPhase::Moved: events.InjectPointerMove(touch.position, touch.fingerId); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: events.InjectPointerUp(touch.position, PointerButton::Left, touch.fingerId); break;
    }
  }
}

void UIInputFeed::FeedKeyboard(EventSystem& events) {
  if (const std::string& text = Input::inputString(); !text.empty()) events.InjectText(text);
  if (Input::GetKeyDown(KeyCode::Backspace)) events.InjectBackspace();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) events.InjectSubmit();
}

}  // namespace Thornvale
