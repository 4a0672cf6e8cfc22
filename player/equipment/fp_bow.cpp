/*
 * Looses an arrow only while the player aims, and spaces the shots through m_NextTimeCanShoot.
 * TryStart_Aim vetoes a new draw during the recovery; TryAttackOnce fires, starts the recovery and
 * ends the aim, so each shot needs a fresh draw.
 */
#include "player/equipment/fp_bow.h"

#include "platform/log/log.h"
#include "platform/text/format.h"
#include "platform/time/time.h"

namespace Thornvale {

void FPBow::Awake() {
  if (PlayerEventHandler* player = Player()) player->Aim.AddStartTryer(this, &FPBow::TryStart_Aim);
}

bool FPBow::TryStart_Aim() {
  if (Time::time() > m_NextTimeCanShoot) {
    if (IsEnabled) m_StretchAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.f);
    return true;
  }
  // Another held object may aim while the bow is still recovering.
  return !IsEnabled;
}

bool FPBow::TryAttackOnce(Camera* camera) {
  PlayerEventHandler* player = Player();
  if (!player) return false;
  if (!player->Aim.Active) {
    HintUnaimedAttack();
    return false;
  }
  if (Time::time() < m_NextTimeCanShoot) return false;
  m_ReleaseAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.f);
  if (!m_ArrowPrefab)
    Log::Error(Format(kNoArrowError, gameObject()->name()), this);
  else
    SpawnProjectile(m_ArrowPrefab, camera, CorrespondingItem);
  // The recovery starts even when no arrow prefab was set. With the default 1 s, a shot at 10 s
  // blocks aiming until just after 11 s.
  m_NextTimeCanShoot = Time::time() + m_MinTimeBetweenShots;
  player->Aim.ForceStop();
  m_Attack.Send();
  return true;
}

}  // namespace Thornvale
