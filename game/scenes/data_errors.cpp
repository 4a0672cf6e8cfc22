/*
 * Shows a message by building a canvas of its own, with a dark strip at the top edge and a label
 * inside it; a second call adds a second canvas.
 */
#include "game/scenes/data_errors.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

void ShowDataError(Scene& scene, const std::string& text) {
  GameObject* root = scene.CreateGameObject("Data Error");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 100;  // over the HUD and the inventory screen

  GameObject* panel = scene.CreateGameObject("Panel", root->transform());
  RectTransform::Place(panel, {0.5f, 1}, {0.5f, 1}, {0, -16}, {1500, 110});
  auto* back = panel->AddComponent<Image>();
  back->color = Color{0.08f, 0.02f, 0.02f, 0.85f};
  back->raycastTarget = false;  // never in the way of play

  GameObject* label = scene.CreateGameObject("Text", panel->transform());
  RectTransform::Of(label)->StretchToParent();
  // The label is stretched to the panel, so the negative size is a margin: 1476 by 94 inside 1500
  // by 110.
  RectTransform::Of(label)->SetSizeDelta({-24, -16});
  auto* t = label->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = 22;
  t->color = Color{1, 0.45f, 0.4f, 1};
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
}

}  // namespace Thornvale
