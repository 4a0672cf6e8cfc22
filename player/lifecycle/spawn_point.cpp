/*
 * Moves the object tagged "Player" here, if there is one, and removes this point half a second
 * later either way.
 */
#include "player/lifecycle/spawn_point.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

void SpawnPoint::Start() {
  player = scene()->FindWithTag("Player");
  if (GameObject* p = player.get()) p->transform()->SetPosition(transform()->position());
  Destroy(gameObject(), 0.5f);
}

}  // namespace Thornvale
