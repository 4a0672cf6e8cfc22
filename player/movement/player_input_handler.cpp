/*
 * Each frame this turns key and axis readings into the player's values, attempts and activities,
 * and asks the inventory to open or close through the shared hooks. Start finds the bindings and
 * listens for placed objects, and switches the component off if either the bindings or the player
 * is absent. Update then works in order: inventory keys and any waiting close, building controls,
 * then movement, look and actions, which are read only while the inventory is closed and the view
 * is unlocked. The legend with its quit button lives on a separate canvas, built when first shown
 * and switched on and off afterwards.
 */
#include "player/movement/player_input_handler.h"

#include "core/game_controller.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/movement/input_manager.h"

namespace Thornvale {

using Bindings = InputSystem::InputManager;

// Built once and returned by reference. QuitButtonRect counts on exactly ten lines here, so adding
// or removing one means changing its 10 as well.
const std::vector<std::string>& PlayerInputHandler::ControlsLegend() {
  static const std::vector<std::string> lines = {
      "Move - WASD",        "Run - Left Shift",   "Crouch - C",          "Interact - E",
      "Attack - Left Click", "Aim - Right Click", "Hotbar - Mouse Wheel", "Rotate - Q / R",
      "Inventory - TAB",    "Unlock cursor - Escape"};
  return lines;
}

namespace {
constexpr float kLegendLeft = 10, kLegendTop = 10, kLegendLineHeight = 20, kLegendWidth = 240;

// Placed in screen pixels measured from the top left, like the rectangles above.
RectTransform* PlaceFromTopLeft(GameObject* go, Rect r) {
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  // Anchored y grows upward from the top left anchor while the rectangles measure downward, hence
  // the sign: the second legend line, at y 30, is placed at -30.
  rt->SetAnchoredPosition({r.x, -r.y});
  rt->SetSizeDelta({r.width, r.height});
  return rt;
}
}  // namespace

Rect PlayerInputHandler::QuitButtonRect() {
  // Under the legend's ten lines at the top left.
  return Rect{kLegendLeft, kLegendTop + 10 * kLegendLineHeight + 4, 100, 24};
}

void PlayerInputHandler::Start() {
  // A manager assigned beforehand is kept; the game controller is asked only when there is none.
  if (!m_Input) m_Input.Reset(GameController::GetInputManager<Bindings>());
  if (!m_Input || !Player()) {
    SetEnabled(false);
    return;
  }
  Player()->PlaceObject.AddListener(this, &PlayerInputHandler::OnSucceded_PlaceObject);
}

void PlayerInputHandler::OpenInventory() {
  // Drops a close still waiting from earlier, or TryRequestedClose would shut the inventory again
  // on a later frame.
  m_CloseRequested = false;
  if (PlayerControlHooks::GameControlOFF) PlayerControlHooks::GameControlOFF();
  Log::Debug("close");
  if (PlayerControlHooks::TryChangeInventory) PlayerControlHooks::TryChangeInventory(true);
}

void PlayerInputHandler::CloseInventory() {
  m_CloseRequested = true;
  TryRequestedClose();
}

// The on-screen controls come back only when the inventory really closes.
void PlayerInputHandler::TryRequestedClose() {
  // Runs every frame from Update as well as from CloseInventory, so it must do nothing unless a
  // close is waiting.
  if (!m_CloseRequested) return;
  // Something else may have closed the inventory meanwhile; the request is then dropped without
  // calling GameControlONN.
  if (!PlayerControlHooks::IsInventoryOpen()) {
    m_CloseRequested = false;
    return;
  }
  // A missing hook or a refusal leaves the request set, which is what makes the next frame try
  // again.
  if (!PlayerControlHooks::TryChangeInventory || !PlayerControlHooks::TryChangeInventory(false)) return;
  m_CloseRequested = false;
  if (PlayerControlHooks::GameControlONN) PlayerControlHooks::GameControlONN();
  Log::Debug("Inventory Closed");
}

// Hides the preview after a successful placement. Update turns it on again in the next frame that
// reads actions and sees no new press of the place button.
void PlayerInputHandler::OnSucceded_PlaceObject() {
  if (PlayerEventHandler* p = Player()) p->CanShowObjectPreview.Set(false);
}

void PlayerInputHandler::Update() {
  PlayerEventHandler* p = Player();
  Bindings* in = m_Input.get();
  if (!p || !in) return;

  // Tab toggles the inventory and Esc closes it. The on-screen controls go off only when the
  // inventory really opens.
  const bool inventoryOpen = PlayerControlHooks::IsInventoryOpen();
  // The two branches exclude each other, so the Tab press that opens the inventory cannot also
  // close it in the same frame.
  if (Input::GetKeyDown(KeyCode::Tab) && !inventoryOpen) {
    if (PlayerControlHooks::TryChangeInventory && PlayerControlHooks::TryChangeInventory(true)) {
      if (PlayerControlHooks::GameControlOFF) PlayerControlHooks::GameControlOFF();
      Log::Debug("close");
    }
  } else if (inventoryOpen && (Input::GetKeyDown(KeyCode::Tab) || Input::GetKeyDown(KeyCode::Escape))) {
    CloseInventory();
  }
  TryRequestedClose();

  if (float rotate = in->GetAxisRaw("Rotate Object"); rotate != 0) p->RotateObject.Try(rotate);

  // Toggling and rotating stay outside the view lock check below. MouseLook sets ViewLocked while
  // SelectBuildable is active, so a toggle placed inside that check could not end the activity it
  // started.
  if (in->GetButtonDown("Select Buildable")) {
    if (!p->SelectBuildable.Active) p->SelectBuildable.TryStart();
    else p->SelectBuildable.TryStop();
  }

  // The inventory is asked again rather than using the earlier answer, since the key handling
  // above may have just opened or closed it. Zeroing both inputs keeps the last movement from
  // carrying on behind the open screen.
  if (PlayerControlHooks::IsInventoryOpen() || p->ViewLocked.Get()) {
    p->MovementInput.Set(Vector2{});
    p->LookInput.Set(Vector2{});
  } else {
    p->MovementInput.Set({in->GetAxis("Horizontal"), in->GetAxis("Vertical")});
    p->LookInput.Set({in->GetAxisRaw("Mouse X"), in->GetAxisRaw("Mouse Y")});

    if (in->GetButtonDown("Interact")) p->InteractOnce.Try();
    p->InteractContinuously.Set(in->GetButton("Interact"));

    if (in->GetButtonDown("Jump")) p->Jump.TryStart();

    bool runHeld = in->GetButton("Run");
    // Starting a run needs the ground and forward input, so holding the button while strafing or
    // in the air starts it only once both hold. Here only letting go of the button ends it.
    if (runHeld && p->IsGrounded.Get() && p->MovementInput.Get().y > 0 && !p->Run.Active) p->Run.TryStart();
    if (!runHeld && p->Run.Active) p->Run.ForceStop();

    if (in->GetButtonDown("Crouch")) {
      if (!p->Crouch.Active) p->Crouch.TryStart();
      else p->Crouch.TryStop();
    }

    // On the frame of the press both attempts are made, the continuous one first; later frames of
    // the same hold make only the continuous one.
    if (in->GetButton("Attack")) p->AttackContinuously.Try();
    if (in->GetButtonDown("Attack")) p->AttackOnce.Try();

    // A refused TryStart sets m_AimPending, and the held button then retries each frame until
    // aiming starts. Releasing the button clears the flag, so a late retry cannot begin an aim
    // nobody is holding.
    if (p->Aim.Active)
      m_AimPending = false;
    else if (in->GetButtonDown("Aim") || (m_AimPending && in->GetButton("Aim")))
      m_AimPending = !p->Aim.TryStart();
    if (in->GetButtonUp("Aim")) {
      m_AimPending = false;
      p->Aim.ForceStop();
    }

    if (in->GetButtonDown("Place Object")) {
      if (p->CanShowObjectPreview.Get()) p->PlaceObject.Try();
    } else {
      p->CanShowObjectPreview.Set(true);
    }
  }

  // Set outside the branch above, so scrolling is still reported while the inventory is open or
  // the view is locked.
  p->ScrollValue.Set(in->GetAxis("Mouse ScrollWheel"));
  ShowLegend(m_ShowControls);
}

void PlayerInputHandler::OnDisable() { ShowLegend(false); }

void PlayerInputHandler::OnDestroy() {
  // The legend is created without a parent, so it has to be destroyed explicitly here.
  if (GameObject* legend = m_Legend.get()) legend->scene()->Destroy(legend);
}

void PlayerInputHandler::ShowLegend(bool shown) {
  GameObject* legend = m_Legend.get();
  // Hiding never builds the canvas: with m_ShowControls off from the start, no legend object is
  // made.
  if (!legend && shown) legend = BuildLegend();
  if (legend && legend->activeSelf() != shown) legend->SetActive(shown);
}

// Its own canvas, drawn over everything else at one canvas unit per pixel, so the legend sits
// where the rectangles above say whatever else the scene shows. The button is clicked through
// the scene's event system, which sees the pointer only while the cursor is unlocked.
GameObject* PlayerInputHandler::BuildLegend() {
  Scene* s = gameObject()->scene();
  s->BeginBuild();
  GameObject* root = s->CreateGameObject("Controls Legend");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->sortingOrder = 1000;

  const auto& lines = ControlsLegend();
  GameObject* back = s->CreateGameObject("Background", root->transform());
  // Ten lines of 20 give 200, so the backdrop runs from y 6 for 208 pixels and ends at 214,
  // exactly where the quit button begins.
  const float height = static_cast<float>(lines.size()) * kLegendLineHeight;
  PlaceFromTopLeft(back, {kLegendLeft - 6, kLegendTop - 4, kLegendWidth, height + 8});
  auto* shade = back->AddComponent<Image>();
  shade->color = Color{0, 0, 0, 0.45f};
  // The backdrop is only decoration and must not catch clicks meant for what lies beneath it.
  shade->raycastTarget = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    GameObject* line = s->CreateGameObject(lines[i], root->transform());
    PlaceFromTopLeft(line, {kLegendLeft, kLegendTop + static_cast<float>(i) * kLegendLineHeight, kLegendWidth,
                            kLegendLineHeight});
    auto* text = line->AddComponent<Text>();
    text->SetText(lines[i]);
    text->fontSize = 16;
    text->alignment = TextAnchor::MiddleLeft;
    text->richText = false;
  }

  GameObject* quit = s->CreateGameObject(kQuitLabel, root->transform());
  PlaceFromTopLeft(quit, QuitButtonRect());
  quit->AddComponent<Image>();
  auto* button = quit->AddComponent<Button>();
  // The button tints its picture by state: dark grey at rest, lighter under the pointer.
  button->colors.normalColor = Color{0.25f, 0.27f, 0.3f, 0.9f};
  button->colors.highlightedColor = button->colors.selectedColor = Color{0.36f, 0.38f, 0.42f, 0.95f};
  button->colors.pressedColor = Color{0.18f, 0.19f, 0.21f, 1};
  button->onClick.AddListener([] { Application::Quit(); });
  GameObject* label = s->CreateGameObject("Text", quit->transform());
  RectTransform::Of(label)->StretchToParent();
  auto* text = label->AddComponent<Text>();
  text->SetText(kQuitLabel);
  text->fontSize = 16;
  text->alignment = TextAnchor::MiddleCenter;
  s->EndBuild();
  m_Legend.Reset(root);
  return root;
}

}  // namespace Thornvale
