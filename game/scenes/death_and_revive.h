#pragma once
// Death in the gameplay world: the death handler on the player with what it switches off, the
// revive panel with its countdown, and the spawn point the player comes back to when he has
// never slept.
#include "game/scenes/player_template.h"
#include "platform/scene/transform.h"

namespace Thornvale {

class PlayerDeathHandler;

PlayerDeathHandler* BuildDeathAndRevive(Scene& scene, const PlayerParts& player, Transform* canvas, Vector3 spawnPoint);

}  // namespace Thornvale
