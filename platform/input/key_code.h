#pragma once
// Keys, mouse buttons and gamepad buttons by one code, so bindings name any of them alike.
#include <string>
#include <string_view>

namespace Thornvale {

#define THORNVALE_KEY_CODES(X)                                                                  \
  X(None) X(Backspace) X(Tab) X(Return) X(Escape) X(Space) X(Delete) X(Insert) X(Home) X(End)   \
  X(PageUp) X(PageDown) X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                      \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)     \
  X(Alpha9) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P)     \
  X(Q) X(R) X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7)   \
  X(F8) X(F9) X(F10) X(F11) X(F12) X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4)       \
  X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8) X(Keypad9) X(KeypadEnter) X(KeypadPlus)           \
  X(KeypadMinus) X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Semicolon) X(Quote)        \
  X(Comma) X(Period) X(Slash) X(Backslash) X(BackQuote) X(CapsLock) X(LeftShift) X(RightShift)  \
  X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(Mouse0) X(Mouse1) X(Mouse2) X(Mouse3) \
  X(Mouse4) X(JoystickButton0) X(JoystickButton1) X(JoystickButton2) X(JoystickButton3)         \
  X(JoystickButton4) X(JoystickButton5) X(JoystickButton6) X(JoystickButton7)                   \
  X(JoystickButton8) X(JoystickButton9) X(JoystickButton10) X(JoystickButton11)                 \
  X(JoystickButton12) X(JoystickButton13) X(JoystickButton14) X(JoystickButton15)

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
