#include "player/vitals/hud_builder.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "inventory/message_displayer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "platform/text/format.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "player/vitals/damage_gui.h"
#include "player/vitals/vitals_gui.h"

namespace Thornvale {
namespace {

// Sized on a 1280x720 screen (two thirds of the canvas' reference size) so that the labels and
// numbers stay readable on a 5-inch phone; the player's UI scale makes them larger still, and
// bars, messages and the hotbar keep clear of each other up to Canvas::kMaxUIScale.
constexpr float kMargin = 24;
constexpr float kBarWidth = 400, kBarHeight = 40, kBarSpacing = 8;
constexpr float kLabelFontSize = 24;
constexpr float kMessageFontSize = 24, kMessageLineHeight = 16;

GameObject* Child(Transform* parent, const char* name) { return parent->scene()->CreateGameObject(name, parent); }


// Decoration only: nothing on the HUD takes the pointer from the game or the inventory.
Image* Picture(GameObject* go, Color color) {
  Image* image = go->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = false;
  return image;
}

Text* Label(GameObject* go, const std::string& text, float size, TextAnchor alignment) {
  Text* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = alignment;
  label->horizontalOverflow = Text::HorizontalWrap::Overflow;
  return label;
}

// One bar: a dark back, the coloured fill the vitals move, its name on the left and its value
// as a number on the right (a phone has no pointer to hover with).
Image* Bar(Transform* panel, const char* name, int row, Color color, float value, Text*& number) {
  GameObject* bar = Child(panel, name);
  RectTransform::Place(bar, {0, 0}, {0, 0}, {0, static_cast<float>(row) * (kBarHeight + kBarSpacing)}, {kBarWidth, kBarHeight});
  Picture(bar, Color{0.05f, 0.05f, 0.06f, 0.65f});

  GameObject* fillGo = Child(bar->transform(), "Fill");
  RectTransform::Of(fillGo)->StretchToParent();
  RectTransform::Of(fillGo)->SetSizeDelta({-4, -4});
  Image* fill = Picture(fillGo, color);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(value / 100.f);

  GameObject* labelGo = Child(bar->transform(), "Label");
  RectTransform::Of(labelGo)->StretchToParent();
  RectTransform::Of(labelGo)->SetSizeDelta({-16, 0});
  Label(labelGo, name, kLabelFontSize, TextAnchor::MiddleLeft)->color = Color{1, 1, 1, 0.95f};
  GameObject* numberGo = Child(bar->transform(), "Value");
  RectTransform::Of(numberGo)->StretchToParent();
  RectTransform::Of(numberGo)->SetSizeDelta({-16, 0});
  number = Label(numberGo, PlayerVitalsGUI::ValueText(value), kLabelFontSize, TextAnchor::MiddleRight);
  return fill;
}

TemplateRef MessageLine() {
  return MakeTemplate("Message", [](GameObject& line) {
    RectTransform::Of(&line)->SetSizeDelta({0, kMessageLineHeight});
    Label(&line, "", kMessageFontSize, TextAnchor::MiddleLeft);
  });
}

SpriteRef ArrowSprite() {
  SpriteShape shape;
  shape.kind = SpriteShape::Kind::Diamond;
  shape.fill = Color::white();
  return Sprite::FromShape("Hit Indicator", shape, {48, 72});
}

}  // namespace

PlayerHud BuildPlayerHud(Transform* canvas, PlayerEventHandler* player) {
  PlayerHud hud;
  if (!canvas) return hud;
  Scene* scene = canvas->scene();
  scene->BeginBuild();
  hud.root = Child(canvas, "Player HUD");
  RectTransform::Of(hud.root)->StretchToParent();
  Transform* root = hud.root->transform();

  // Behind everything else of the HUD, so the bars stay readable while the screen bleeds.
  GameObject* blood = Child(root, "Blood Overlay");
  RectTransform::Of(blood)->StretchToParent();
  hud.bloodOverlay = Picture(blood, Color{0.55f, 0.02f, 0.02f, 0});

  GameObject* arrow = Child(root, "Hit Indicator");
  RectTransform::Place(arrow, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {36, 56});
  hud.hitArrow = Picture(arrow, Color{0.85f, 0.08f, 0.05f, 0});
  hud.hitArrow->sprite = ArrowSprite();

  hud.damage = hud.root->AddComponent<DamageGUI>();
  hud.damage->SetPlayer(player);
  hud.damage->m_BloodScreenFader.m_Image = hud.bloodOverlay;
  hud.damage->m_IndicatorFader.m_Image = hud.hitArrow;
  hud.damage->m_IndicatorRT = RectTransform::Of(arrow);

  // Bottom left: health on top, then stamina, thirst and hunger, the defense above them, all
  // grown by the player's UI scale about the bottom left corner.
  const float scale = Canvas::uiScale();
  GameObject* vitals = Child(root, "Vitals");
  const float panelHeight = 4 * kBarHeight + 3 * kBarSpacing;
  RectTransform::Place(vitals, {0, 0}, {0, 0}, {kMargin, kMargin}, {kBarWidth, panelHeight})->SetLocalScale(scale);
  PlayerEventHandler* shown = player ? player : GameController::LocalPlayer();
  auto value = [shown](Value<float> PlayerEventHandler::*meter) { return shown ? (shown->*meter).Get() : 100.f; };
  hud.hungerBar = Bar(vitals->transform(), "Hunger", 0, Color{0.86f, 0.52f, 0.16f, 1},
                      value(&PlayerEventHandler::Hunger), hud.hungerValue);
  hud.thirstBar = Bar(vitals->transform(), "Thirst", 1, Color{0.2f, 0.56f, 0.95f, 1},
                      value(&PlayerEventHandler::Thirst), hud.thirstValue);
  hud.staminaBar = Bar(vitals->transform(), "Stamina", 2, Color{0.9f, 0.82f, 0.22f, 1},
                       value(&PlayerEventHandler::Stamina), hud.staminaValue);
  hud.healthBar = Bar(vitals->transform(), "Health", 3, Color{0.82f, 0.14f, 0.14f, 1},
                      value(&PlayerEventHandler::Health), hud.healthValue);
  hud.vitals = vitals->AddComponent<PlayerVitalsGUI>();
  hud.vitals->SetPlayer(player);
  hud.vitals->m_HealthBar = hud.healthBar;
  hud.vitals->m_StaminaBar = hud.staminaBar;
  hud.vitals->m_ThirstBar = hud.thirstBar;
  hud.vitals->m_HungerBar = hud.hungerBar;
  hud.vitals->m_HealthValue = hud.healthValue;
  hud.vitals->m_StaminaValue = hud.staminaValue;
  hud.vitals->m_ThirstValue = hud.thirstValue;
  hud.vitals->m_HungerValue = hud.hungerValue;

  GameObject* defense = Child(root, "Defense");
  RectTransform::Place(defense, {0, 0}, {0, 0}, {kMargin, kMargin + (panelHeight + kBarSpacing) * scale}, {kBarWidth, 32})
      ->SetLocalScale(scale);
  GameObject* caption = Child(defense->transform(), "Caption");
  RectTransform::Of(caption)->StretchToParent();
  Label(caption, "Defense", kLabelFontSize, TextAnchor::MiddleLeft);
  GameObject* defenseValue = Child(defense->transform(), "Value");
  RectTransform::Place(defenseValue, {0, 0.5f}, {0, 0.5f}, {120, 0}, {120, 32});
  hud.defenseText =
      Label(defenseValue, Format("{0}%", shown ? shown->Defense.Get() : 0), kLabelFontSize, TextAnchor::MiddleLeft);
  hud.stats = defense->AddComponent<PlayerStatsGUI>();
  hud.stats->SetPlayer(player);
  hud.stats->m_DefenseText = hud.defenseText;

  // Above the vitals, newest line at the bottom.
  GameObject* messages = Child(root, "Messages");
  const float messagesBottom = kMargin + (panelHeight + kBarSpacing + 32 + 16) * scale;
  RectTransform::Place(messages, {0, 0}, {0, 0}, {kMargin, messagesBottom}, {720, 260})->SetLocalScale(scale);
  auto* column = messages->AddComponent<VerticalLayoutGroup>();
  column->spacing = 10;
  column->childForceExpandCross = true;
  column->childAlignment = TextAnchor::LowerLeft;
  hud.messages = messages->AddComponent<MessageDisplayer>();
  hud.messages->m_MessageTemplate = MessageLine();

  scene->EndBuild();
  return hud;
}

}  // namespace Thornvale
