#pragma once
// What the player is pressing, read by gameplay code once per frame. The state advances at the
// start of every frame (InputDriver); devices, the on-screen controls and the scripted source
// feed it through InputFeed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/math/vector.h"

namespace Thornvale {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels, origin at the bottom left of the screen
  Vector2 deltaPosition;  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
 public:
  // Held now / went down this frame / went up this frame. A tap shorter than a frame still
  // reads as down and up in the frame that follows it.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Buttons 0 (left), 1 (right), 2 (middle)...
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Pixels, origin at the bottom left.
  static Vector2 mousePosition();
  static Vector2 mouseDelta();        // pixels moved this frame
  static Vector2 mouseScrollDelta();  // wheel notches this frame (y: away from the player > 0)
  static int touchCount();
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches();
  static float GetGamepadAxis(GamepadAxis axis);
  // Text typed this frame.
  static const std::string& inputString();

  // Named axes: "Horizontal", "Vertical" (keys WASD and arrows, left stick, on-screen stick),
  // "Mouse X", "Mouse Y" (mouse motion × 0.1 per pixel), "Mouse ScrollWheel" (wheel × 0.1),
  // "Gamepad Left X" / "Left Y" / "Right X" / "Right Y" / "Left Trigger" / "Right Trigger".
  // The smoothed value moves toward the raw one at 3 per second and snaps through zero when the
  // direction reverses; analog sources are not smoothed. Unknown names read 0.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool IsAxisName(std::string_view name);

  // While a full-screen overlay owns the screen (an advertisement), the game under it reads idle
  // input: no keys, buttons, axes, motion, text or touches. Readers inside a ReadThrough scope
  // (the interface's own feed, so the overlay's buttons work) see the input as it is.
  static void SetWithheld(bool withheld);
  static bool withheld();
  struct ReadThrough {
    ReadThrough();
    ~ReadThrough();
    ReadThrough(const ReadThrough&) = delete;
    ReadThrough& operator=(const ReadThrough&) = delete;
  };

  // Rate at which smoothed axes follow the raw value (per second).
  static constexpr float kAxisSensitivity = 3.f;
  static constexpr float kMouseAxisScale = 0.1f;
};

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
 public:
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
  static bool visible();
  static void SetVisible(bool visible);
};

// How input gets in. Events may arrive at any time between frames; they take effect at the next
// frame's start.
class InputFeed {
 public:
  static void Key(KeyCode key, bool down);
  static void MouseButton(int button, bool down);
  static void MouseMotion(Vector2 position, Vector2 delta);
  static void MouseScroll(Vector2 notches);
  static void Text(std::string_view utf8);
  static void TouchEvent(int fingerId, Vector2 position, TouchPhase phase);
  static void Gamepad(GamepadAxis axis, float value);  // -1..1 (triggers 0..1)
  // Keys held by a non-device source (the scripted source, on-screen buttons); a key reads held
  // while any source holds it.
  static void SetScriptedKeys(const std::vector<KeyCode>& held);
  static void SetVirtualKey(KeyCode key, bool held);
  // An axis value a source dictates, overriding what devices say while set.
  static void SetAxisOverride(std::string_view name, float value);
  static void ClearAxisOverride(std::string_view name);
  // On-screen sticks feed axes beside the devices; the larger magnitude wins.
  static void SetVirtualAxis(std::string_view name, float value);
  // Called by the backend when the cursor state changes (lock, visible).
  using CursorApplier = void (*)(CursorLockMode mode, bool visible);
  static void SetCursorApplier(CursorApplier applier);

  // Advances to a new frame lasting `unscaledDt` seconds. Called by InputDriver.
  static void BeginFrame(float unscaledDt);
  // Forgets everything (tests, scene restarts).
  static void Reset();
};

}  // namespace Thornvale
