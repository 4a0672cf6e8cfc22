/*
 * Polls the input source once per frame and passes the results to the player's event hub as values
 * and requests. Start looks up the source and disables the component when it or the player is
 * absent. Update handles object rotation and building selection in every state, but lets movement,
 * look and actions through only while the inventory is closed and the view is unlocked. The
 * inventory and the on-screen controls are reached through the PlayerControlHooks callbacks.
 */
#include "player/player_input_handler.h"

#include "core/game_controller.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "player/input_manager.h"

namespace Thornvale {

using Bindings = InputSystem::InputManager;

const std::vector<std::string>& PlayerInputHandler::ControlsLegend() {
  static const std::vector<std::string> lines = {
      "Move - WASD",        "Run - Left Shift",   "Crouch - C",          "Interact - E",
      "Attack - Left Click", "Aim - Right Click", "Wheel - Right Click", "Rotate - Arrows",
      "Inventory - TAB",    "Unlock cursor - Escape"};
  return lines;
}

// The ten lines of 20 units end at 210, so the button covers 214 to 238 down from the top; a
// change in the number of ControlsLegend lines must be carried over here.
Rect PlayerInputHandler::QuitButtonRect() {
  // Under the legend's ten lines at the top left.
  return Rect{10, 10 + 10 * 20.f + 4, 100, 24};
}

void PlayerInputHandler::Start() {
  if (!m_Input) m_Input.Reset(GameController::GetInputManager<Bindings>());
  if (!m_Input || !Player()) {
    SetEnabled(false);
    return;
  }
  Player()->PlaceObject.AddListener(this, &PlayerInputHandler::OnSucceded_PlaceObject);
}

void PlayerInputHandler::OpenInventory() {
  if (PlayerControlHooks::GameControlOFF) PlayerControlHooks::GameControlOFF();
  Log::Info("close");
  if (PlayerControlHooks::TryChangeInventory) PlayerControlHooks::TryChangeInventory(true);
}

void PlayerInputHandler::CloseInventory() {
  if (PlayerControlHooks::GameControlONN) PlayerControlHooks::GameControlONN();
  Log::Info("Inventory Closed");
  if (PlayerControlHooks::TryChangeInventory) PlayerControlHooks::TryChangeInventory(false);
}

void PlayerInputHandler::OnSucceded_PlaceObject() {
  if (PlayerEventHandler* p = Player()) p->CanShowObjectPreview.Set(false);
}

void PlayerInputHandler::Update() {
  PlayerEventHandler* p = Player();
  Bindings* in = m_Input.get();
  if (!p || !in) return;

  // The on-screen controls go off only when the inventory really opens.
  if (Input::GetKeyDown(KeyCode::Tab) && !PlayerControlHooks::IsInventoryOpen() &&
      PlayerControlHooks::TryChangeInventory && PlayerControlHooks::TryChangeInventory(true)) {
    if (PlayerControlHooks::GameControlOFF) PlayerControlHooks::GameControlOFF();
    Log::Info("close");
  }

  if (float rotate = in->GetAxisRaw("Rotate Object"); rotate != 0) p->RotateObject.Try(rotate);

  if (in->GetButtonDown("Select Buildable")) {
    if (!p->SelectBuildable.Active) p->SelectBuildable.TryStart();
    else p->SelectBuildable.TryStop();
  }

  // Zeros are written because the hub would otherwise keep the last values, and the player would
  // walk or turn on behind the open inventory.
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
    // This reads the movement set just above. A held key asks again each frame until running
    // starts; after that only releasing the key ends the run here, not leaving the ground.
    if (runHeld && p->IsGrounded.Get() && p->MovementInput.Get().y > 0 && !p->Run.Active) p->Run.TryStart();
    if (!runHeld && p->Run.Active) p->Run.ForceStop();

    if (in->GetButtonDown("Crouch")) {
      if (!p->Crouch.Active) p->Crouch.TryStart();
      else p->Crouch.TryStop();
    }

    if (in->GetButton("Attack")) p->AttackContinuously.Try();
    if (in->GetButtonDown("Attack")) p->AttackOnce.Try();

    if (in->GetButtonDown("Aim")) p->Aim.TryStart();
    if (in->GetButtonUp("Aim")) p->Aim.ForceStop();

    // A placement clears the preview through OnSucceded_PlaceObject, and the next frame without a
    // press turns it on again.
    if (in->GetButtonDown("Place Object")) {
      if (p->CanShowObjectPreview.Get()) p->PlaceObject.Try();
    } else {
      p->CanShowObjectPreview.Set(true);
    }
  }

  p->ScrollValue.Set(in->GetAxis("Mouse ScrollWheel"));
  if (m_ShowControls) UpdateQuitButton();
}

void PlayerInputHandler::UpdateQuitButton() {
  if (!Input::GetMouseButtonDown(0)) return;
  Vector2 pointer = Input::mousePosition();
  // The pointer counts up from the bottom but the button's rectangle down from the top: on a 720
  // high screen, y 500 becomes 220, inside the button.
  Vector2 fromTop{pointer.x, static_cast<float>(Screen::height()) - pointer.y};
  if (QuitButtonRect().Contains(fromTop))
    if (Engine* e = Engine::Instance()) e->RequestQuit();
}

}  // namespace Thornvale
