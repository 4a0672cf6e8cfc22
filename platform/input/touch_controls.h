#pragma once
// The on-screen controls of touch screens: sticks that feed named axes and buttons that hold
// key codes, so gameplay reads them like a keyboard and a gamepad. The UI draws them from this
// model; this layer only turns touches into input.
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/math/geometry.h"

namespace Thornvale {

struct OnScreenStick {
  std::string name;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  Rect area;            // screen pixels, origin bottom left; a touch starting here grabs the stick
  float radius = 64.f;  // pixels of travel for a full deflection
  // State.
  int fingerId = -1;
  Vector2 origin;
  Vector2 value;  // -1..1 per axis, length at most 1
};

struct OnScreenButton {
  std::string name;
  KeyCode key = KeyCode::None;
  Rect area;
  // State.
  int fingerId = -1;
  bool pressed = false;
};

class TouchControls {
 public:
  static OnScreenStick& AddStick(OnScreenStick stick);
  static OnScreenButton& AddButton(OnScreenButton button);
  static OnScreenStick* FindStick(std::string_view name);
  static OnScreenButton* FindButton(std::string_view name);
  static void Clear();
  static const std::vector<OnScreenStick>& sticks();
  static const std::vector<OnScreenButton>& buttons();

  // Switched off, the controls release what they hold and ignore touches.
  static bool enabled();
  static void SetEnabled(bool enabled);


  // after the device state advanced; what it feeds is read from the next frame on... except
  // that InputSystem runs it before the frame's axes settle, so it is seen at once.
  static void Update();
};

}  // namespace Thornvale
