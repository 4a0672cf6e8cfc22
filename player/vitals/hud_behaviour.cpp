/*
 * Looks up the HUD's player on first use and keeps the result, trying the fallbacks again only
 * while none is known.
 */
#include "player/vitals/hud_behaviour.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"

namespace Thornvale {

void PlayerHudBehaviour::SetPlayer(PlayerEventHandler* player) { m_Player = player; }

PlayerEventHandler* PlayerHudBehaviour::Player() {
  if (!m_Player) m_Player = GUIBehaviour::Player();
  if (!m_Player) m_Player = GameController::LocalPlayer();
  return m_Player.get();
}

}  // namespace Thornvale
