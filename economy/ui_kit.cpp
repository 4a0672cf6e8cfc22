/*
 * Builds interface pieces as new child objects of a given parent, which must not be null because
 * its scene creates them. Box is the base for Bar, and Label supplies the text of MakeButton. The
 * returned pointers let the caller adjust a piece or drive it later.
 */
#include "economy/ui_kit.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale::UIKit {

namespace {
// Alpha is left alone, so a darker or lighter shade stays as opaque as the original.
Color Scaled(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

GameObject* Box(Transform* parent, const char* name, Vector2 position, Vector2 size, Color color) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  Image* image = go->AddComponent<Image>();
  image->color = color;
  // Decoration must not catch clicks meant for a control it overlaps.
  image->raycastTarget = false;
  return go;
}

GameObject* Cover(Transform* parent, const char* name, Color color) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Of(go)->StretchToParent();
  Image* image = go->AddComponent<Image>();
  image->color = color;
  // Nothing under a screen can be clicked through it.
  image->raycastTarget = true;
  return go;
}

Text* Label(Transform* parent, const char* name, const std::string& text, float size, Vector2 position, Vector2 box,
            Color color) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
  Text* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = color;
  label->raycastTarget = false;
  return label;
}

Button* MakeButton(Transform* parent, const char* name, const std::string& label, Vector2 position, Vector2 size,
                   Color color, std::function<void()> onClick) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  Image* back = go->AddComponent<Image>();
  // The image stays white because the visible colour comes from the button's state colours set
  // below.
  back->color = Color::white();
  Button* button = go->AddComponent<Button>();
  button->targetGraphic = back;
  button->colors.normalColor = color;
  // Lighter under the pointer, but never so light that the pale label gets hard to read.
  button->colors.highlightedColor = button->colors.selectedColor = Scaled(color, 1.1f);
  button->colors.pressedColor = Scaled(color, 0.75f);
  button->colors.disabledColor = Color{0.3f, 0.3f, 0.3f, 0.8f};
  // The text scales with the button's height: 50 high gives a font size of 21. It is the first
  // child made here, which keeps it at child 0.
  Label(go->transform(), "Text", label, size.y * 0.42f, {0, 0}, size);
  // An empty function is left out, since calling one would throw.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

Image* Bar(Transform* parent, const char* name, Vector2 position, Vector2 size, Color fill) {
  GameObject* track = Box(parent, name, position, size, Color{0.06f, 0.05f, 0.04f, 0.9f});
  // Eight less in both directions, centred, leaves a 4-unit rim of track: a 200 by 20 bar gets a
  // 192 by 12 fill.
  GameObject* bar = Box(track->transform(), "Fill", {0, 0}, {size.x - 8, size.y - 8}, fill);
  Image* image = bar->GetComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Horizontal;
  // Starts empty; the caller moves it through the returned image.
  image->SetFillAmount(0);
  return image;
}

}  // namespace Thornvale::UIKit
