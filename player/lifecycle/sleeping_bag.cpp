/*
 * Turns the bag's local offsets into world places and, when used at night, asks the player's
 * StartSleeping request to begin a sleep there.
 */
#include "player/lifecycle/sleeping_bag.h"

#include "core/player_event_handler.h"
#include "platform/scene/transform.h"
#include "world/time_of_day.h"

namespace Thornvale {

Vector3 SleepingBag::SpawnPosOffset() const {
  return transform()->position() + transform()->TransformVector(m_SpawnPosOffset);
}

Vector3 SleepingBag::SleepPosition() const {
  return transform()->position() + transform()->TransformVector(m_SleepPosOffset);
}

Quaternion SleepingBag::SleepRotation() const { return transform()->rotation() * Quaternion::Euler(m_SleepRotOffset); }

void SleepingBag::OnInteract(PlayerEventHandler* player) {
  // By day the prompt says why nothing happens.
  if (!player || player->Sleep.Active || !TimeOfDay::Night().Get()) return;
  // The Sleep activity starts only once the request is accepted, so a refused attempt leaves it
  // untouched.
  if (player->StartSleeping.Try(this)) player->Sleep.ForceStart();
}

}  // namespace Thornvale
