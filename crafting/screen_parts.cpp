/*
 * These helpers build on each other: Child creates an object under a parent, Placed also positions
 * it, and the panel, label, button and bar helpers add and style the components. They return the
 * component a caller goes on to use, not the object. Closing also runs through one place, since
 * the "X" button and ScreenCloseKeys both call CloseInventory.
 */
#include "crafting/screen_parts.h"

#include <algorithm>

#include "inventory/inventory_controller.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "player/movement/player_input_handler.h"

namespace Thornvale::ScreenParts {

// The new object is created in the parent's scene, so the parent must already belong to one.
GameObject* Child(GameObject* parent, const char* name) {
  return parent->scene()->CreateGameObject(name, parent->transform());
}

GameObject* Placed(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position,
                   Vector2 size) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, anchor, pivot, position, size);
  return go;
}

Image* Panel(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size,
             Color color) {
  auto* image = Placed(parent, name, anchor, pivot, position, size)->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, Vector2 anchor, Vector2 pivot,
            Vector2 position, Vector2 size, float fontSize, TextAnchor align) {
  auto* t = Placed(parent, name, anchor, pivot, position, size)->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  // Labels ignore the pointer, so a touch on the text reaches whatever lies beneath it.
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

Button* MakeButton(GameObject* parent, const char* name, const std::string& label, Vector2 anchor, Vector2 pivot,
                   Vector2 position, Vector2 size, std::function<void()> onClick) {
  GameObject* go = Placed(parent, name, anchor, pivot, position, size);
  auto* background = go->AddComponent<Image>();
  // The image stays white because the button's state colours are meant to supply the tint.
  background->color = Color::white();
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = background;
  button->colors.normalColor = kButton;
  button->colors.highlightedColor = kButton * 1.3f;
  button->colors.pressedColor = kPressed;
  button->colors.selectedColor = kButton * 1.15f;
  GameObject* text = Child(go, "Label");
  RectTransform::Of(text)->StretchToParent();
  auto* t = text->AddComponent<Text>();
  // Text shrinks to fit low buttons: a height of 30 gives size 18, while 44 would give 26.4 and is
  // capped at 24.
  t->fontSize = std::min(kTextSize, size.y * 0.6f);
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  t->SetText(label);
  // An empty function is not registered, so a caller may pass none and add its listener later.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  return button;
}

Image* ProgressBar(GameObject* parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size,
                   Color fill) {
  // The bar is two objects, a dark back and the fill stretched over it. The returned image is the
  // fill, so moving or hiding the whole bar has to be done on its parent.
  Image* back = Panel(parent, name, anchor, pivot, position, size, Color{0, 0, 0, 0.6f});
  back->raycastTarget = false;
  GameObject* f = Child(back->gameObject(), "Fill");
  RectTransform::Of(f)->StretchToParent();
  auto* image = f->AddComponent<Image>();
  image->type = ImageType::Filled;
  image->fillMethod = FillMethod::Horizontal;
  image->color = fill;
  image->raycastTarget = false;
  image->SetFillAmount(0);
  return image;
}

void CloseInventory() {
  if (PlayerControlHooks::GameControlONN) PlayerControlHooks::GameControlONN();
  // A set hook takes over the closing completely; the inventory state is changed directly only
  // when there is none.
  if (PlayerControlHooks::TryChangeInventory) {
    PlayerControlHooks::TryChangeInventory(false);
  } else if (InventoryController* inventory = InventoryController::Instance()) {
    inventory->SetState.Try(ET::InventoryState::Closed);
  }
}

Button* CloseButton(GameObject* panel) {
  // Anchor and pivot are both the top right corner, so the offset of -6, -6 moves the button
  // inwards from the panel's edges.
  return MakeButton(panel, "Close", "X", {1, 1}, {1, 1}, {-6, -6}, {44, 44}, [] { CloseInventory(); });
}

}  // namespace Thornvale::ScreenParts

namespace Thornvale {

void ScreenCloseKeys::Update() {
  if (!Input::GetKeyDown(KeyCode::Tab) && !Input::GetKeyDown(KeyCode::Escape)) return;
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory) return;
  // The state check lets each screen react only to its own states. With an empty m_States the keys
  // do nothing here.
  if (std::find(m_States.begin(), m_States.end(), inventory->State.Get()) != m_States.end())
    ScreenParts::CloseInventory();
}

}  // namespace Thornvale
