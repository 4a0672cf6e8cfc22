#pragma once
// A hinged door: interacting swings it open or shut.
#include "core/sound_player.h"
#include "platform/math/vector.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

class Collider;

namespace Building {

class Door : public InteractableObject {
 public:
  Ref<Transform> m_Model;
  Ref<Collider> m_Collider;
  Vector3 m_ClosedRotation;
  Vector3 m_OpenRotation{0, 90, 0};
  // Fraction of the remaining turn covered per second.
  float m_AnimationSpeed = 5.f;
  float m_InteractionThreeshold = 0.5f;
  SoundPlayer m_DoorOpen;
  SoundPlayer m_DoorClose;

  bool Open() const { return m_Open; }

  void OnInteract(PlayerEventHandler* player) override;

 private:
  Task C_Rotate(Quaternion target);

  bool m_Open = false;
  float m_NextTimeCanInteract = 0;
  Coroutine m_Rotation;
};

}  // namespace Building
}  // namespace Thornvale
