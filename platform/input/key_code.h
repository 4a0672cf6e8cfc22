#pragma once
// Keys, mouse buttons and gamepad buttons by one code, so bindings name any of them alike.
#include <string>
#include <string_view>

namespace Thornvale {

// The parameter is not named X: the list holds a key called X, which it would replace.
// clang-format off
#define THORNVALE_KEY_CODES(KEY)                                                                  \
  KEY(None) KEY(Backspace) KEY(Tab) KEY(Return) KEY(Escape) KEY(Space) KEY(Delete) KEY(Insert)    \
  KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow)         \
  KEY(RightArrow) KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5)         \
  KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) KEY(Alpha9) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F)       \
  KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S)      \
  KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5)        \
  KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(Keypad0) KEY(Keypad1)            \
  KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) KEY(Keypad8)      \
  KEY(Keypad9) KEY(KeypadEnter) KEY(KeypadPlus) KEY(KeypadMinus) KEY(Minus) KEY(Equals)           \
  KEY(LeftBracket) KEY(RightBracket) KEY(Semicolon) KEY(Quote) KEY(Comma) KEY(Period) KEY(Slash)  \
  KEY(Backslash) KEY(BackQuote) KEY(CapsLock) KEY(LeftShift) KEY(RightShift) KEY(LeftControl)     \
  KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(Mouse0) KEY(Mouse1) KEY(Mouse2) KEY(Mouse3)    \
  KEY(Mouse4) KEY(JoystickButton0) KEY(JoystickButton1) KEY(JoystickButton2) KEY(JoystickButton3) \
  KEY(JoystickButton4) KEY(JoystickButton5) KEY(JoystickButton6) KEY(JoystickButton7)             \
  KEY(JoystickButton8) KEY(JoystickButton9) KEY(JoystickButton10) KEY(JoystickButton11)           \
  KEY(JoystickButton12) KEY(JoystickButton13) KEY(JoystickButton14) KEY(JoystickButton15)
// clang-format on

enum class KeyCode : int {
#define THORNVALE_KEY_ENUM(name) name,
  THORNVALE_KEY_CODES(THORNVALE_KEY_ENUM)
#undef THORNVALE_KEY_ENUM
      Count
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// Gamepad buttons in the standard layout.
namespace GamepadButton {
constexpr KeyCode South = KeyCode::JoystickButton0;  // A / cross
constexpr KeyCode East = KeyCode::JoystickButton1;
constexpr KeyCode West = KeyCode::JoystickButton2;
constexpr KeyCode North = KeyCode::JoystickButton3;
constexpr KeyCode LeftShoulder = KeyCode::JoystickButton4;
constexpr KeyCode RightShoulder = KeyCode::JoystickButton5;
constexpr KeyCode Back = KeyCode::JoystickButton6;
constexpr KeyCode Start = KeyCode::JoystickButton7;
constexpr KeyCode LeftStick = KeyCode::JoystickButton8;
constexpr KeyCode RightStick = KeyCode::JoystickButton9;
constexpr KeyCode DpadUp = KeyCode::JoystickButton10;
constexpr KeyCode DpadDown = KeyCode::JoystickButton11;
constexpr KeyCode DpadLeft = KeyCode::JoystickButton12;
constexpr KeyCode DpadRight = KeyCode::JoystickButton13;
constexpr KeyCode LeftTrigger = KeyCode::JoystickButton14;
constexpr KeyCode RightTrigger = KeyCode::JoystickButton15;
}  // namespace GamepadButton

// "LeftShift", "W", "Mouse0"... as written in data files; KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode code);

}  // namespace Thornvale
