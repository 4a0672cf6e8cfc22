#pragma once
// The pieces the crafting and station screens are built from: panels, labels, buttons, progress
// bars, and the ways every screen closes (its "X" button, Tab and Esc).
#include <functional>
#include <vector>

#include "inventory/inventory_state.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/ui/text.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;

namespace ScreenParts {

inline constexpr Color kPanel{0.08f, 0.09f, 0.1f, 0.88f};
inline constexpr Color kButton{0.24f, 0.26f, 0.29f, 1};
inline constexpr Color kAccent{0.85f, 0.55f, 0.2f, 1};
// A pressed button: the accent darkened so its white label still reads.
inline constexpr Color kPressed{0.6f, 0.37f, 0.12f, 1};
inline constexpr float kTextSize = 24;  // as large as the HUD's labels

GameObject* Child(GameObject* parent, const char* name);
// A child placed by anchor, pivot, position and size (see RectTransform::Place).
GameObject* Placed(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size);
Image* Panel(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size,
             Color color = kPanel);
Text* Label(GameObject* parent, const char* name, const std::string& text, Vector2 anchor, Vector2 pivot,
            Vector2 position, Vector2 size, float fontSize = kTextSize, TextAnchor align = TextAnchor::MiddleLeft);
// A button with a centred label (its first child).
Button* MakeButton(GameObject* parent, const char* name, const std::string& label, Vector2 anchor, Vector2 pivot,
                   Vector2 position, Vector2 size, std::function<void()> onClick);
// A bar that fills from the left; returns the filling image.
Image* ProgressBar(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size,
                   Color fill = kAccent);
// The "X" in the panel's top right corner; it closes the inventory screen.
Button* CloseButton(GameObject* panel);
// Closes the inventory screen the way the player's own key does.
void CloseInventory();

}  // namespace ScreenParts

// Tab and Esc close the inventory while it shows one of `m_States`.
class ScreenCloseKeys : public Component {
 public:
  std::vector<ET::InventoryState> m_States;
  void Update() override;
};

}  // namespace Thornvale
