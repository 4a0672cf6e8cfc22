#pragma once
// Named buttons and axes for gameplay: a button name maps to a key (and a gamepad button), an
// axis name to an axis of the input service or to a pair of keys. The bindings are the input
// data asset (assets/data/input.json).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/scene/component.h"
#include "platform/scene/live_instances.h"

namespace Thornvale::InputSystem {

enum class InputType { Standalone = 0, Mobile = 1 };
enum class StandaloneAxisType { Input = 0, Custom = 1 };

struct Button {
  std::string m_ButtonName;
  KeyCode m_Key = KeyCode::None;
  KeyCode m_GamepadKey = KeyCode::None;  // held too when the player uses a gamepad
};

struct Axis {
  std::string m_AxisName;
  bool m_Normalize = false;
  StandaloneAxisType m_AxisType = StandaloneAxisType::Input;
  std::string m_InputAxisName;    // Input: the service's axis
  std::string m_GamepadAxisName;  // Input: a gamepad axis read beside it (the larger wins)
  KeyCode m_PositiveKey = KeyCode::None, m_NegativeKey = KeyCode::None;  // Custom
  KeyCode m_GamepadPositiveKey = KeyCode::None, m_GamepadNegativeKey = KeyCode::None;
};

struct InputData {
  InputType m_InputType = InputType::Standalone;
  std::vector<Button> m_Buttons;
  std::vector<Axis> m_Axes;

  // Reads bindings from a JSON asset. On a problem returns null and says what and where.
  static std::shared_ptr<InputData> Load(const std::string& path, std::string& error);
  static std::shared_ptr<InputData> Parse(std::string_view json, std::string& error);
  // The game's bindings, "input.json" among the data assets; logs and returns empty bindings
  // when the file is missing or wrong.
  static std::shared_ptr<const InputData> LoadDefault();
};

class InputManager : public Component {
 public:
  std::shared_ptr<const InputData> m_InputData;

  // For the first button record named `name`; false when there is none.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  // 0 when no axis record has that name.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;

 private:
  const Button* FindButton(std::string_view name) const;
  const Axis* FindAxis(std::string_view name) const;
  float Read(std::string_view name, bool raw) const;
  LiveInstances<InputManager> m_Live{this};  // for the settings and builders that reach every one
};

}  // namespace Thornvale::InputSystem
