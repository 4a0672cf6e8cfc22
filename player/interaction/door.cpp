/*
 * Toggles the door on interaction and turns its model towards the new rotation in a coroutine,
 * while a cooldown ignores interactions that come too soon.
 */
#include "player/interaction/door.h"

#include "platform/time/time.h"

namespace Thornvale::Building {

void Door::OnInteract(PlayerEventHandler* player) {
  if (Time::time() <= m_NextTimeCanInteract) return;
  m_Open = !m_Open;
  if (m_Model) {
    // A turn still under way is stopped first; otherwise two coroutines would pull the model
    // towards opposite rotations.
    StopCoroutine(m_Rotation);
    m_Rotation = StartCoroutine(C_Rotate(Quaternion::Euler(m_Open ? m_OpenRotation : m_ClosedRotation)), "C_Rotate");
  }
  m_NextTimeCanInteract = Time::time() + m_InteractionThreeshold;
  (m_Open ? m_DoorOpen : m_DoorClose).PlayAtPosition(ItemSelectionMethod::Randomly, transform()->position());
}

Task Door::C_Rotate(Quaternion target) {
  while (m_Model && Quaternion::Angle(m_Model->localRotation(), target) > 0.1f) {
    m_Model->SetLocalRotation(
        Quaternion::Slerp(m_Model->localRotation(), target, m_AnimationSpeed * Time::deltaTime()));
    co_await NextFrame{};
  }
  // The easing only approaches its target, so the last 0.1 degree is set exactly.
  if (m_Model) m_Model->SetLocalRotation(target);
}

}  // namespace Thornvale::Building
