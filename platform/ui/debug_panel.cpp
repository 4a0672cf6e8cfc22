#include "platform/ui/debug_panel.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace Thornvale {

namespace {

const Vector2 kTopLeft{0, 1};

// A pressable control tints its own image for its states, which would paint over the image's
// colour (white by default, and a white caption on it vanishes): its states are shades of the
// colour it is meant to have.
void Shade(Selectable& control, Color base) {
  auto lit = [&](float f) { return Color{std::min(base.r * f, 1.f), std::min(base.g * f, 1.f), std::min(base.b * f, 1.f), base.a}; };
  control.colors.normalColor = base;
  control.colors.selectedColor = base;
  control.colors.highlightedColor = lit(1.35f);
  control.colors.pressedColor = lit(0.75f);
  control.colors.disabledColor = Color{base.r, base.g, base.b, base.a * 0.5f};
  control.ShowState(Selectable::SelectionState::Normal, true);
}

}  // namespace

DebugPanel DebugPanel::Create(Transform* canvas, const char* name, Vector2 position, Vector2 size) {
  GameObject* panel = canvas->scene()->CreateGameObject(name, canvas);
  RectTransform::Place(panel, kTopLeft, kTopLeft, position, size);
  panel->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
  return DebugPanel(panel);
}

Transform* DebugPanel::root() const { return m_Panel->transform(); }

GameObject* DebugPanel::Child(Transform* parent, const char* name, Vector2 position, Vector2 size) const {
  GameObject* go = m_Panel->scene()->CreateGameObject(name, parent ? parent : root());
  RectTransform::Place(go, kTopLeft, kTopLeft, position, size);
  return go;
}

Text* DebugPanel::AddLabel(const char* name, Vector2 position, const std::string& text, Transform* parent) {
  auto* label = Child(parent, name, position, {kWidth, 22})->AddComponent<Text>();
  label->fontSize = kFontSize;
  label->color = Color::white();
  label->SetText(text);
  return label;
}

Toggle* DebugPanel::AddToggle(const char* name, Vector2 position, bool isOn) {
  GameObject* box = Child(nullptr, name, position, {20, 20});
  const Color grey{0.3f, 0.3f, 0.3f, 1};
  box->AddComponent<Image>()->color = grey;
  GameObject* check = m_Panel->scene()->CreateGameObject("Checkmark", box->transform());
  RectTransform::Place(check, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {12, 12});
  auto* mark = check->AddComponent<Image>();
  mark->color = Color::white();
  auto* toggle = box->AddComponent<Toggle>();
  toggle->graphic = mark;
  toggle->SetIsOnWithoutNotify(isOn);
  Shade(*toggle, grey);
  return toggle;
}

Slider* DebugPanel::AddSlider(const char* name, Vector2 position, float min, float max, float value, Color fill) {
  GameObject* go = Child(nullptr, name, position, {kWidth, 18});
  const Color track{0.2f, 0.2f, 0.2f, 0.9f};
  go->AddComponent<Image>()->color = track;
  GameObject* bar = m_Panel->scene()->CreateGameObject("Fill", go->transform());
  bar->AddComponent<Image>()->color = fill;
  RectTransform* fillRect = RectTransform::Of(bar);
  fillRect->SetAnchors({0, 0}, {0, 1});
  fillRect->SetSizeDelta({0, 0});
  auto* slider = go->AddComponent<Slider>();
  slider->fillRect = fillRect;
  slider->SetRange(min, max);
  slider->SetValueWithoutNotify(value);
  Shade(*slider, track);
  return slider;
}

Button* DebugPanel::AddButton(const char* name, Vector2 position, Vector2 size, const std::string& caption) {
  GameObject* go = Child(nullptr, name, position, size);
  const Color face{0.35f, 0.2f, 0.2f, 1};
  go->AddComponent<Image>()->color = face;
  auto* button = go->AddComponent<Button>();
  Shade(*button, face);
  Text* text = AddLabel("Text", {8, -6}, caption, go->transform());
  text->alignment = TextAnchor::UpperLeft;
  return button;
}

std::string DebugNumber(float value) {
  std::string s = std::to_string(value);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace Thornvale
