#pragma once
// Lowers the first-person view while crouching, after every physics step.
#include "core/entity_behaviour.h"

namespace Thornvale {

class RootHeightHandler : public PlayerBehaviour {
 public:
  float m_CrouchOffset = -1.f;
  float m_CrouchSpeed = 5.f;

  float currentOffset() const { return m_CurrentOffsetOnY; }

  void Start() override;

 private:
  void OnCrouchStart();
  void OnCrouchStop();
  void MoveTo(float target);
  Task C_SetOffset(float target);

  float m_CurrentOffsetOnY = 0;
  float m_InitialHeight = 0;
  Coroutine m_Running;
};

}  // namespace Thornvale
