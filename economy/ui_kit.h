#pragma once
// Small builders for the economy's and the advertisements' screens: panels, labels, buttons and
// bars in one look (dark wood, warm text, green for "yes", gold for coins).
#include <functional>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;
class Text;
class Transform;

namespace UIKit {

inline const Color kPanel{0.13f, 0.1f, 0.08f, 0.96f};
inline const Color kCard{0.22f, 0.17f, 0.12f, 1};
inline const Color kText{0.96f, 0.91f, 0.82f, 1};
inline const Color kMuted{0.76f, 0.7f, 0.6f, 1};
inline const Color kGold{1.f, 0.8f, 0.25f, 1};
inline const Color kGem{0.45f, 0.85f, 1.f, 1};
inline const Color kGreen{0.23f, 0.5f, 0.25f, 1};
inline const Color kRed{0.55f, 0.18f, 0.14f, 1};

// A rectangle at `position` from the parent's centre (anchors and pivot in the middle).
GameObject* Box(Transform* parent, const char* name, Vector2 position, Vector2 size, Color color);
// Covers the whole parent.
GameObject* Cover(Transform* parent, const char* name, Color color);
Text* Label(Transform* parent, const char* name, const std::string& text, float size, Vector2 position, Vector2 box,
            Color color = kText);
// A button with a centred label (child 0 holds the label's text).
Button* MakeButton(Transform* parent, const char* name, const std::string& label, Vector2 position, Vector2 size,
                   Color color, std::function<void()> onClick = {});
// A bar: a dark track with a horizontal fill on top; answers the fill.
Image* Bar(Transform* parent, const char* name, Vector2 position, Vector2 size, Color fill);

}  // namespace UIKit
}  // namespace Thornvale
