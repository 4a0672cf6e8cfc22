/*
 * Hides the map at start, toggles it from input, and runs each accepted teleport as a coroutine
 * whose m_Teleporting flag makes Teleport drop further requests until the move is over.
 */
#include "progression/player_teleport.h"

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace Thornvale {

void PlayerTeleport::Start() {
  if (teleportMap) teleportMap->SetActive(false);
}

void PlayerTeleport::Update() {
  if (Input::GetKeyDown(KeyCode::H)) {
    if (teleportMap && teleportMap->activeSelf()) teleportMap->SetActive(false);
    else OpenMap();
  }
}

void PlayerTeleport::OpenMap() {
  if (teleportMap) teleportMap->SetActive(true);
}

void PlayerTeleport::Teleport(Transform* point) {
  if (!point || m_Teleporting) return;
  StartCoroutine(C_Teleport(Ref<Transform>(point)), "C_Teleport");
}

Task PlayerTeleport::C_Teleport(Ref<Transform> point) {
  m_Teleporting = true;
  if (loading_Text) loading_Text->SetText(kTeleportingText);
  co_await WaitForSeconds{kDelay};
  // Both refs are tested after the wait, since either object may be gone by then; the text, map
  // and flag are reset in that case too.
  if (player && point) player->SetPositionAndRotation(point->position(), point->rotation());
  if (loading_Text) loading_Text->SetText("");
  if (teleportMap) teleportMap->SetActive(false);
  m_Teleporting = false;
}

}  // namespace Thornvale
