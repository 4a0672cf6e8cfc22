#pragma once
// A developer's panel: a dark box near the top left of a canvas holding a column of plain
// controls (labels, toggles, sliders, buttons) for trying a component's numbers in play. The
// controls are ordinary widgets; the caller wires their events to what they set.
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace Thornvale {

class Button;
class GameObject;
class Slider;
class Text;
class Toggle;
class Transform;

class DebugPanel {
 public:
  // The panel as a child of `canvas`, its top left corner at `position` from the canvas's top
  // left (y grows downwards as negative), `size` large.
  static DebugPanel Create(Transform* canvas, const char* name, Vector2 position, Vector2 size);

  GameObject* panel() const { return m_Panel; }
  Transform* root() const;

  // Positions are of each control's top left corner inside the panel (or inside `parent`).
  Text* AddLabel(const char* name, Vector2 position, const std::string& text = {}, Transform* parent = nullptr);
  // A check box; its label goes beside it with AddLabel.
  Toggle* AddToggle(const char* name, Vector2 position, bool isOn);
  Slider* AddSlider(const char* name, Vector2 position, float min, float max, float value, Color fill);
  Button* AddButton(const char* name, Vector2 position, Vector2 size, const std::string& caption);

  static constexpr float kWidth = 260;  // of labels and sliders
  static constexpr float kFontSize = 16;

 private:
  explicit DebugPanel(GameObject* panel) : m_Panel(panel) {}
  GameObject* Child(Transform* parent, const char* name, Vector2 position, Vector2 size) const;

  GameObject* m_Panel = nullptr;
};

// A number as a person writes it: no trailing zeros, no point without a fraction ("30", "7.5").
std::string DebugNumber(float value);

}  // namespace Thornvale
