#pragma once
// The look of the screens around play, built by code: wooden-dark panels with a gold title,
// green buttons, sliders and switches large enough for a thumb. Every screen of the shell is
// made of these, so they agree with each other and with the level panels.
#include <functional>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/ui/text.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;
class Slider;
class Toggle;
class Transform;

namespace ShellUI {

// Canvas units (1920 x 1080 reference).
inline constexpr float kTitleFont = 64, kHeadingFont = 40, kBodyFont = 32, kButtonFont = 32, kSmallFont = 26;
inline const Color kPanel{0.07f, 0.09f, 0.08f, 0.94f};
inline const Color kPanelEdge{0.55f, 0.42f, 0.2f, 1};
inline const Color kDim{0, 0, 0, 0.6f};
inline const Color kGold{1.f, 0.82f, 0.3f, 1};
inline const Color kText{0.93f, 0.92f, 0.86f, 1};
inline const Color kMuted{0.7f, 0.72f, 0.66f, 1};

enum class Style { Primary, Secondary, Danger };

GameObject* Child(Transform* parent, const std::string& name);
Image* Picture(GameObject* go, Color c, bool blocks = false);
// A rounded picture (buttons, panels, badges).
Image* Rounded(GameObject* go, Color c, bool blocks = false);
Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
            Color colour = kText);
// A label placed at `position` (anchor and pivot `anchor`).
Text* PlacedLabel(Transform* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
                  Vector2 anchor, Vector2 position, Vector2 boxSize, Color colour = kText);
Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                   Vector2 position, Vector2 size, std::function<void()> onClick, Style style = Style::Primary);
// The caption text of a button made above.
Text* Caption(Button* button);

// A full-screen dimmed panel with a framed box in the middle: the title on top, a body below it.
struct Panel {
  GameObject* root = nullptr;
  Transform* box = nullptr;
  Text* title = nullptr;
  Text* body = nullptr;
};
Panel MakePanel(Transform* canvas, const std::string& name, const std::string& title, const std::string& body,
                Vector2 size);

// A horizontal slider `width` wide with its fill and handle; `onChange` hears every change.
Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, float width,
                   float min, float max, float value, std::function<void(float)> onChange);
// A switch: a box with a check mark shown while it is on.
Toggle* MakeSwitch(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, bool on,
                   std::function<void(bool)> onChange);
// A filled bar (energy, experience, loading).
Image* MakeBar(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color fill,
               float amount);

}  // namespace ShellUI
}  // namespace Thornvale
