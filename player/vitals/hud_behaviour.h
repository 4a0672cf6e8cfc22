#pragma once
// Base of the HUD pieces that show the player's state. The player is the one the HUD was built
// for, else the GUI controller's, else the scene's local player.
#include "inventory/gui_behaviour.h"

namespace Thornvale {

class PlayerHudBehaviour : public GUIBehaviour {
 public:
  // Set before the piece starts; later changes are not followed.
  void SetPlayer(PlayerEventHandler* player);
  PlayerEventHandler* Player();

 private:
  Ref<PlayerEventHandler> m_Player;
};

}  // namespace Thornvale
