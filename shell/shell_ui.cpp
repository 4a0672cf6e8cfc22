/*
 * Builds the shell's widgets in code, each as a small tree of game objects under the parent it is
 * given. A builder creates its object with Child, places it, adds the graphics and then the
 * component that reacts to input, and returns that component, or the objects of a panel, for the
 * caller to keep. Starting values are set silently and before the callback is attached, so
 * building a screen does not trigger the change handlers that store settings. The parent must
 * already belong to a scene, since new objects are created through it.
 */
#include "shell/shell_ui.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"

namespace Thornvale::ShellUI {
namespace {

SpriteShape Shape(SpriteShape::Kind kind) {
  SpriteShape shape;
  shape.kind = kind;
  return shape;
}

// Made on the first call and then shared by every rounded box, button, track and bar.
const SpriteRef& RoundedSprite() {
  static const SpriteRef sprite = Sprite::FromShape("Shell Rounded", Shape(SpriteShape::Kind::RoundedRectangle));
  return sprite;
}

// Any style other than Secondary or Danger keeps the green set first.
void Colours(Button* button, Style style) {
  Color normal{0.2f, 0.42f, 0.22f, 1}, hover{0.28f, 0.56f, 0.3f, 1}, pressed{0.13f, 0.28f, 0.15f, 1};
  if (style == Style::Secondary) {
    normal = {0.22f, 0.24f, 0.23f, 1};
    hover = {0.32f, 0.34f, 0.32f, 1};
    pressed = {0.15f, 0.16f, 0.15f, 1};
  } else if (style == Style::Danger) {
    normal = {0.55f, 0.17f, 0.14f, 1};
    hover = {0.7f, 0.22f, 0.18f, 1};
    pressed = {0.4f, 0.1f, 0.09f, 1};
  }
  button->colors.normalColor = normal;
  // Selected looks the same as hovered, so a button reached without the pointer stands out too.
  button->colors.highlightedColor = button->colors.selectedColor = hover;
  button->colors.pressedColor = pressed;
  button->colors.disabledColor = Color{0.25f, 0.25f, 0.25f, 0.6f};
}

}  // namespace

GameObject* Child(Transform* parent, const std::string& name) { return parent->scene()->CreateGameObject(name, parent); }

// `blocks` decides whether the image takes the pointer: true for surfaces that are clicked or must
// shield what lies beneath, false for decoration.
Image* Picture(GameObject* go, Color c, bool blocks) {
  auto* image = go->AddComponent<Image>();
  image->color = c;
  image->raycastTarget = blocks;
  return image;
}

Image* Rounded(GameObject* go, Color c, bool blocks) {
  Image* image = Picture(go, c, blocks);
  image->sprite = RoundedSprite();
  return image;
}

// Fills its parent, so the alignment alone decides where the text sits; PlacedLabel is for text
// with a box of its own.
Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
            Color colour) {
  GameObject* go = Child(parent, name);
  RectTransform::Of(go)->StretchToParent();
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = align;
  label->color = colour;
  return label;
}

// The anchor also serves as the pivot, so the position is the gap between matching points of label
// and parent: anchor {1, 1} with position {-20, -20} puts the label's top right corner 20 units in
// from the parent's.
Text* PlacedLabel(Transform* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
                  Vector2 anchor, Vector2 position, Vector2 boxSize, Color colour) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, anchor, anchor, position, boxSize);
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = align;
  label->color = colour;
  return label;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                   Vector2 position, Vector2 size, std::function<void()> onClick, Style style) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, anchor, {0.5f, 0.5f}, position, size);
  // The image starts white and takes the pointer for the button; the shades of the style sit in
  // the button's state colours, which reach this image through targetGraphic.
  Image* back = Rounded(go, Color::white(), true);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = back;
  Colours(button, style);
  button->onClick.AddListener(std::move(onClick));
  Label(go->transform(), "Text", caption, kButtonFont, TextAnchor::MiddleCenter);
  return button;
}

// Finds the label MakeButton adds, by looking for the first direct child with a Text. The result
// is null for a button without one, so callers with other buttons must check.
Text* Caption(Button* button) {
  Transform* t = button->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (auto* text = t->GetChild(i)->gameObject()->GetComponent<Text>()) return text;
  return nullptr;
}

// The root covers the whole canvas, dims it and takes the pointer, so nothing behind an open panel
// can be clicked. Further content belongs under `box`, while showing and hiding goes through
// `root`.
Panel MakePanel(Transform* canvas, const std::string& name, const std::string& title, const std::string& body,
                Vector2 size) {
  Panel p;
  p.root = Child(canvas, name);
  RectTransform::Of(p.root)->StretchToParent();
  Picture(p.root, kDim, true);
  GameObject* edge = Child(p.root->transform(), "Frame");
  // 8 units larger than the box in both directions and centred like it, so 4 show on each side as
  // a border: a 900 by 600 box gets a 908 by 608 frame. It is created before the box, which is to
  // cover its middle.
  RectTransform::Place(edge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size + Vector2{8, 8});
  Picture(edge, kPanelEdge, true);
  GameObject* box = Child(p.root->transform(), "Box");
  RectTransform::Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  Picture(box, kPanel, true);
  p.box = box->transform();
  p.title = PlacedLabel(p.box, "Title", title, kTitleFont, TextAnchor::MiddleCenter, {0.5f, 1}, {0, -20},
                        {size.x - 60, 100}, kGold);
  // Measured from the box's top edge, the title takes 20 to 120 and the body 220 to 400, so a
  // panel using both needs a height of at least 400.
  p.body = PlacedLabel(p.box, "Body", body, kBodyFont, TextAnchor::UpperCenter, {0.5f, 1}, {0, -220},
                       {size.x - 100, 180});
  // Panels are handed over hidden; the caller activates the root to open one.
  p.root->SetActive(false);
  return p;
}

Slider* MakeSlider(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, float width,
                   float min, float max, float value, std::function<void(float)> onChange) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, anchor, {0.5f, 0.5f}, position, {width, 48});
  // Fully transparent, yet it takes the pointer: the whole 48-unit height answers to it, not just
  // the 14-unit track.
  Picture(go, Color{0, 0, 0, 0}, true);
  GameObject* track = Child(go->transform(), "Track");
  RectTransform::Place(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 14});
  Rounded(track, Color{0.2f, 0.2f, 0.2f, 1});
  GameObject* fill = Child(go->transform(), "Fill");
  RectTransform* fillRect = RectTransform::Of(fill);
  // Anchored and pivoted at the left middle with no width, so the fill grows to the right from the
  // track's start as the slider drives it.
  fillRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  fillRect->SetPivot({0, 0.5f});
  fillRect->SetSizeDelta({0, 14});
  Rounded(fill, kGold);
  GameObject* handle = Child(go->transform(), "Handle");
  RectTransform* handleRect = RectTransform::Of(handle);
  handleRect->SetSizeDelta({40, 40});
  Image* knob = Picture(handle, Color{0.95f, 0.93f, 0.85f, 1}, true);
  knob->sprite = Sprite::FromShape("Shell Knob", Shape(SpriteShape::Kind::Circle));
  auto* slider = go->AddComponent<Slider>();
  slider->fillRect = fillRect;
  slider->handleRect = handleRect;
  slider->targetGraphic = knob;
  // The range comes before the value, so that a value such as 75 is set against its real limits
  // and not the slider's initial ones.
  slider->SetRange(min, max);
  slider->SetValueWithoutNotify(value);
  slider->onValueChanged.AddListener(std::move(onChange));
  return slider;
}

Toggle* MakeSwitch(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, bool on,
                   std::function<void(bool)> onChange) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, anchor, {0.5f, 0.5f}, position, {64, 64});
  Image* box = Rounded(go, Color{0.2f, 0.22f, 0.2f, 1}, true);
  auto* toggle = go->AddComponent<Toggle>();
  toggle->targetGraphic = box;
  // The tint is the box's colour: dark, a little lighter under the pointer.
  toggle->colors.normalColor = Color{0.2f, 0.22f, 0.2f, 1};
  toggle->colors.highlightedColor = toggle->colors.selectedColor = Color{0.3f, 0.33f, 0.3f, 1};
  toggle->colors.pressedColor = Color{0.14f, 0.15f, 0.14f, 1};
  GameObject* mark = Child(go->transform(), "Checkmark");
  RectTransform::Place(mark, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
  // The mark is linked before the state is set, so that the switch has it at hand when `on` is
  // applied. At 44 units in a 64-unit box it leaves 10 on each side.
  toggle->graphic = Rounded(mark, Color{0.35f, 0.75f, 0.35f, 1});
  toggle->SetIsOnWithoutNotify(on);
  toggle->onValueChanged.AddListener(std::move(onChange));
  return toggle;
}

Image* MakeBar(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color fill,
               float amount) {
  GameObject* back = Child(parent, name);
  RectTransform::Place(back, anchor, {0.5f, 0.5f}, position, size);
  Rounded(back, Color{0.12f, 0.12f, 0.12f, 0.9f});
  GameObject* bar = Child(back->transform(), "Fill");
  RectTransform::Of(bar)->StretchToParent();
  Image* image = Picture(bar, fill);
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Horizontal;
  image->SetFillAmount(amount);
  return image;
}

}  // namespace Thornvale::ShellUI
