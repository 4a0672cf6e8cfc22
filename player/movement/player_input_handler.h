#pragma once
// Turns named input into the player hub's values, attempts and activities every frame.
#include <functional>
#include <string>
#include <vector>

#include "core/callback.h"
#include "core/entity_behaviour.h"
#include "platform/math/geometry.h"

namespace Thornvale {

namespace InputSystem {
class InputManager;
}

// Where movement and input meet the inventory screen and the level's on-screen controls. The
// inventory and level-flow subsystems fill these in when they are in the game; until then the
// inventory reads as closed, opening it is refused and the on-screen controls are left alone.
struct PlayerControlHooks {
  static inline std::function<bool()> InventoryIsOpen;
  // Asks the inventory to open (true) or close; answers whether it did.
  static inline std::function<bool(bool open)> TryChangeInventory;
  // Told whenever the inventory opens or closes.
  static inline CallbackList<void()> InventoryStateChanged;
  static inline std::function<void()> GameControlOFF, GameControlONN;

  static bool IsInventoryOpen() { return InventoryIsOpen && InventoryIsOpen(); }
  static void Reset() {
    InventoryIsOpen = nullptr;
    TryChangeInventory = nullptr;
    InventoryStateChanged.Clear();
    GameControlOFF = GameControlONN = nullptr;
  }
};

class PlayerInputHandler : public PlayerBehaviour {
 public:
  bool m_ShowControls = false;
  Ref<InputSystem::InputManager> m_Input;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Bound to the on-screen inventory buttons (the inventory screen's close button).
  void OpenInventory();
  // Closing is never lost: a close the inventory refuses now (it changed state less than half a
  // second ago) is tried again every frame until the inventory is closed.
  void CloseInventory();
  bool closeRequested() const { return m_CloseRequested; }
  void OnSucceded_PlaceObject();

  // The on-screen legend while m_ShowControls is set: its lines, and the "Quit!" button (screen
  // pixels from the top left) that quits the application when clicked. Both are drawn on an
  // overlay canvas of their own, "Controls Legend", made the first time they are shown.
  static const std::vector<std::string>& ControlsLegend();
  static constexpr const char* kQuitLabel = "Quit!";
  static Rect QuitButtonRect();
  bool legendShown() const { return m_ShowControls && isActiveAndEnabled(); }
  GameObject* legendObject() const { return m_Legend.get(); }

 private:
  void ShowLegend(bool shown);
  GameObject* BuildLegend();
  void TryRequestedClose();

  bool m_CloseRequested = false;
  // The aim button went down while aiming could not start (a spear or bow still being drawn): it
  // is tried again each frame while the button stays held, so holding it is enough.
  bool m_AimPending = false;

  Ref<GameObject> m_Legend;
};

}  // namespace Thornvale
