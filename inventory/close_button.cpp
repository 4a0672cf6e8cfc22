#include "inventory/close_button.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

Button* CloseButton::Build(Transform* panel) {
  Scene* scene = panel->scene();
  scene->BeginBuild();
  GameObject* go = scene->CreateGameObject(kName, panel);
  // Above the panel, so it never covers a slot of the grid below the title.
  RectTransform::Place(go, {1, 1}, {1, 0}, {0, 8}, {kSize, kSize});
  auto* background = go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = background;
  // A red that reads as "close" against the dark panels, lighter under the pointer.
  button->colors.normalColor = Color{0.62f, 0.16f, 0.14f, 0.95f};
  button->colors.highlightedColor = button->colors.selectedColor = Color{0.78f, 0.22f, 0.18f, 1};
  button->colors.pressedColor = Color{0.45f, 0.1f, 0.09f, 1};
  // The window locks its tree while it is closed; the button keeps its look meanwhile, so it
  // shows at once in its red when the window opens.
  button->colors.disabledColor = button->colors.normalColor;

  GameObject* label = scene->CreateGameObject("Text", go->transform());
  RectTransform::Of(label)->StretchToParent();
  auto* text = label->AddComponent<Text>();
  text->SetText(kLabel);
  text->fontSize = kSize * 0.55f;
  text->alignment = TextAnchor::MiddleCenter;
  scene->EndBuild();
  return button;
}

}  // namespace Thornvale
