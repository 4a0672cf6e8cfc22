/*
 * Crouching starts and stops a coroutine that slides this object's local height between its
 * starting height and the crouch offset, one physics step at a time.
 */
#include "player/movement/root_height_handler.h"

#include "platform/math/mathf.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

void RootHeightHandler::Start() {
  m_InitialHeight = transform()->localPosition().y;
  if (PlayerEventHandler* p = Player()) {
    p->Crouch.AddStartListener(this, &RootHeightHandler::OnCrouchStart);
    p->Crouch.AddStopListener(this, &RootHeightHandler::OnCrouchStop);
  }
}

void RootHeightHandler::OnCrouchStart() { MoveTo(m_CrouchOffset); }
void RootHeightHandler::OnCrouchStop() { MoveTo(0.f); }

void RootHeightHandler::MoveTo(float target) {
  // Only one slide may run, or two would pull the offset opposite ways; the new one continues from
  // the current offset.
  if (m_Running) StopCoroutine(m_Running);
  m_Running = StartCoroutine(C_SetOffset(target), "C_SetOffset");
}

Task RootHeightHandler::C_SetOffset(float target) {
  // MoveTowards lands exactly on the target, so this comparison does end.
  while (m_CurrentOffsetOnY != target) {
    co_await WaitForFixedUpdate{};
    m_CurrentOffsetOnY = Mathf::MoveTowards(m_CurrentOffsetOnY, target, Time::fixedDeltaTime() * m_CrouchSpeed);
    transform()->SetLocalPosition({0, m_InitialHeight + m_CurrentOffsetOnY, 0});
  }
}

}  // namespace Thornvale
