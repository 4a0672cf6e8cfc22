/*
 * Translates SDL events into the engine's own keys, buttons, axes and touches, and passes them to
 * InputFeed. HandleSdlInputEvent is the single way in: it takes one event at a time, converts it
 * with the small helpers above it and keeps no input state itself. Positions and sticks are turned
 * so that up is positive, where SDL counts downwards. Control also runs the other way: the first
 * event of any type registers ApplyCursor, through which InputFeed can change SDL's cursor.
 */
#include "platform/backends/sdl/sdl_input.h"

#include <cmath>

#include "platform/input/input.h"

namespace Thornvale {

namespace {

// Scancodes name a key's place on the keyboard, not the letter printed on it, so bindings keep
// their position on other layouts. The ranges rely on both enums running in the same order without
// gaps: SDL's C is A plus 2 and becomes KeyCode::A plus 2. Zero is handled apart because SDL puts
// it after 9.
KeyCode FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (s - SDL_SCANCODE_KP_1));
  switch (s) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

// Pad buttons are key codes as well, so they go through the same InputFeed::Key as the keyboard.
KeyCode FromControllerButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one, while here right is 1 and middle is 2. -1
// marks a button the caller drops.
int MouseButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// An id of 0 means that the event names no window, so the focused one is used. Without a window
// the height is 0.
int WindowHeight(Uint32 windowId) {
  SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : SDL_GetKeyboardFocus();
  int width = 0, height = 0;
  if (w) SDL_GetWindowSize(w, &width, &height);
  return height;
}

// Falls back to the window under the mouse when none has the keyboard, and to 0 by 0 when there is
// neither.
Vector2 WindowSize() {
  SDL_Window* w = SDL_GetKeyboardFocus();
  if (!w) w = SDL_GetMouseFocus();
  int width = 0, height = 0;
  if (w) SDL_GetWindowSize(w, &width, &height);
  return {static_cast<float>(width), static_cast<float>(height)};
}

// Locking hides the cursor even when visible is true; in every other mode visible alone decides.
void ApplyCursor(CursorLockMode mode, bool visible) {
  SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(visible && mode != CursorLockMode::Locked ? SDL_ENABLE : SDL_DISABLE);
}

// The range has one more step below zero than above. Two divisors make both ends come out at
// exactly -1 and 1.
float AxisValue(Sint16 v) { return v >= 0 ? v / 32767.f : v / 32768.f; }

}  // namespace

void HandleSdlInputEvent(const SDL_Event& e) {
  static bool cursorInstalled = false;
  if (!cursorInstalled) {
    cursorInstalled = true;
    InputFeed::SetCursorApplier(&ApplyCursor);
  }
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key makes the system send repeats; dropping them leaves one press and one release.
      if (e.key.repeat) break;
      InputFeed::Key(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = MouseButtonIndex(e.button.button); b >= 0) InputFeed::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEMOTION: {
      // In a window 720 high, y 100 from the top becomes 620 from the bottom. The movement needs
      // only its sign turned.
      float h = static_cast<float>(WindowHeight(e.motion.windowID));
      // Screen space has its origin at the bottom left, so moving up is positive.
      InputFeed::MouseMotion({static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)},
                             {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
      break;
    }
    case SDL_MOUSEWHEEL: {
      // With reversed scrolling SDL delivers opposite signs; this turns them back, so a value
      // means the same under either setting.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      InputFeed::MouseScroll({e.wheel.x * flip, e.wheel.y * flip});
      break;
    }
    case SDL_TEXTINPUT:
      // Typed text comes apart from the key events and already follows the keyboard layout.
      InputFeed::Text(e.text.text);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vector2 size = WindowSize();
      // SDL gives touches as fractions of the window from its top left. In 1280 by 720, (0.25,
      // 0.25) becomes (320, 540).
      Vector2 p{e.tfinger.x * size.x, (1.f - e.tfinger.y) * size.y};
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // Finger ids have 64 bits; keeping the low 31 makes them fit an int without turning
      // negative.
      InputFeed::TouchEvent(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), p, phase);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // SDL sends button and axis events only for controllers that have been opened.
      SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      InputFeed::Key(FromControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      float v = AxisValue(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: InputFeed::Gamepad(GamepadAxis::LeftX, v); break;
        // SDL counts a stick pushed down as positive, so both vertical axes are negated.
        case SDL_CONTROLLER_AXIS_LEFTY: InputFeed::Gamepad(GamepadAxis::LeftY, -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: InputFeed::Gamepad(GamepadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: InputFeed::Gamepad(GamepadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          InputFeed::Gamepad(GamepadAxis::LeftTrigger, v);
          // A trigger also acts as a button, pressed past half way: a raw 16384 is just over 0.5
          // and counts, 16383 does not. The state is sent with every movement, not only when it
          // changes.
          InputFeed::Key(GamepadButton::LeftTrigger, v > 0.5f);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          InputFeed::Gamepad(GamepadAxis::RightTrigger, v);
          InputFeed::Key(GamepadButton::RightTrigger, v > 0.5f);
          break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace Thornvale
