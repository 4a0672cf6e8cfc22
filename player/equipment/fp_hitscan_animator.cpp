/*
 * Turns a gun's aim and attack messages into animator states and a camera shake request. Awake
 * finds the gun and subscribes; without a gun it subscribes to nothing, so the component stays
 * idle.
 */
#include "player/equipment/fp_hitscan_animator.h"

#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "player/equipment/fp_hitscan.h"

namespace Thornvale {

void FPHitscanAnimator::Awake() {
  if (!m_Hitscan) m_Hitscan = GetComponentInParent<FPHitscan>(true);
  if (!m_Hitscan) {
    Log::Warning(kNoHitscanWarning, this);
    return;
  }
  if (!m_Animator) m_Animator = GetComponentInChildren<Animator>(true);
  if (PlayerEventHandler* player = m_Hitscan->Player()) {
    player->Aim.AddStartListener(this, &FPHitscanAnimator::OnStart_Aim);
    player->Aim.AddStopListener(this, &FPHitscanAnimator::OnStop_Aim);
  }
  m_Hitscan->Attack().AddListener(this, &FPHitscanAnimator::On_Attack);
  if (m_Animator) m_Animator->SetFloat("Fire Speed", m_FireSpeed);
}

void FPHitscanAnimator::OnStart_Aim() {
  // Aim belongs to the player, so the animators of other guns hear it too; the IsEnabled check
  // leaves the pose to the gun in use.
  if (m_Animator && m_Hitscan && m_Hitscan->IsEnabled) m_Animator->Play("Hold Pose", 0, 0);
}

void FPHitscanAnimator::OnStop_Aim() {
  if (m_Animator && m_Hitscan && m_Hitscan->IsEnabled) m_Animator->Play("Idle", 0, 0);
}

void FPHitscanAnimator::On_Attack() {
  if (m_Animator) {
    // The type is set before the trigger so that the fire transition sees the new value.
    m_Animator->SetFloat("Fire Type", static_cast<float>(Random::RangeInt(0, m_FireTypesCount)));
    m_Animator->SetTrigger("Fire");
  }
  ShakeRequested.Send(m_FireShake);
}

}  // namespace Thornvale
