#pragma once
// Drives a held melee model's animator: draw and holster, the hit swing when something is within
// reach and the miss swing otherwise. The swings raise "Woosh" and "Hit" at their frames.
#include "platform/animation/animator_controller.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Animator;
class FPMelee;

class FPMeleeAnimator : public Component {
 public:
  float m_DrawSpeed = 1.f;
  float m_HolsterSpeed = 1.f;
  float m_HitSpeed = 1.f;
  float m_MissSpeed = 1.f;
  Ref<FPMelee> m_Melee;
  Ref<Animator> m_Animator;

  // Idle, Draw, Holster, and the swings "Hit" (Woosh at 0.35, Hit at 0.55 of 0.6 s) and "Miss"
  // (Woosh at 0.35), driven by the triggers "Draw", "Holster", "Hit" and "Miss".
  static AnimatorControllerRef DefaultController();

  void Awake() override;

 private:
  void On_Draw();
  void On_Holster();
  void On_MeleeAttack(bool hit);
};

}  // namespace Thornvale
