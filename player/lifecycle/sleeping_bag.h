#pragma once
// Somewhere to sleep through the night: a sleeping bag or a bed. Using it at night lays the
// player on it until morning and makes it the place he wakes up at after dying.
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

class SleepingBag : public InteractableObject, public ISleepingPlace {
 public:
  Vector3 m_SpawnPosOffset{0, 0.3f, 0};
  Vector3 m_SleepPosOffset{0, 0, 0};
  Vector3 m_SleepRotOffset{0, 0, 0};

  // World space.
  Vector3 SpawnPosOffset() const;
  Vector3 SleepPosition() const;
  Quaternion SleepRotation() const;

  void OnInteract(PlayerEventHandler* player) override;
};

}  // namespace Thornvale
