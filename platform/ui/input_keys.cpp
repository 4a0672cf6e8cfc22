/*
 * Translates the interface's modifier keys into the input service's key codes and asks whether
 * they are held. The event system receives the query itself as a callback, so each call reads the
 * current key state.
 */
#include "platform/ui/input_keys.h"

#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace Thornvale {

namespace {
KeyCode ToKeyCode(UIKey key) {
  switch (key) {
    case UIKey::LeftShift: return KeyCode::LeftShift;
    case UIKey::RightShift: return KeyCode::RightShift;
    case UIKey::LeftControl: return KeyCode::LeftControl;
    case UIKey::RightControl: return KeyCode::RightControl;
    case UIKey::LeftAlt: return KeyCode::LeftAlt;
    case UIKey::RightAlt: return KeyCode::RightAlt;
  }
  // A value outside the cases above ends here and counts as not held.
  return KeyCode::None;
}
}  // namespace

bool IsInputKeyHeld(UIKey key) {
  const KeyCode code = ToKeyCode(key);
  return code != KeyCode::None && Input::GetKey(code);
}

std::function<bool(UIKey)> InputKeySource() { return &IsInputKeyHeld; }

void UseInputKeys(EventSystem& events) { events.SetKeySource(InputKeySource()); }

}  // namespace Thornvale
