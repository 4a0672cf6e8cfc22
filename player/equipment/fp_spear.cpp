/*
 * Throws in two steps: TryAttackOnce checks aim and cooldown and starts C_Throw, which spawns the
 * spear after m_SpawnDelay. At most one throw is pending at a time.
 */
#include "player/equipment/fp_spear.h"

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"

namespace Thornvale {

void FPSpear::Awake() {
  if (PlayerEventHandler* player = Player()) player->Aim.AddStartTryer(this, &FPSpear::TryStart_Aim);
}

bool FPSpear::CanThrow() const { return Time::time() > m_NextTimeCanThrow; }

// The tryer stays registered while other objects are held, so a spear that is not drawn answers
// true and keeps its cooldown out of their aiming.
bool FPSpear::TryStart_Aim() { return !IsEnabled || CanThrow(); }

bool FPSpear::TryAttackOnce(Camera* camera) {
  PlayerEventHandler* player = Player();
  if (!player) return false;
  if (!player->Aim.Active) {
    HintUnaimedAttack();
    return false;
  }
  if (!CanThrow()) return false;
  m_ThrowAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.f);
  // The throw is tied to the stack in hand now, whatever is equipped when the spear leaves.
  StopCoroutine(m_PendingThrow);
  m_PendingThrow = StartCoroutine(C_Throw(camera, CorrespondingItem), "C_Throw");
  // With the default 1.5 s, a throw at 10.0 s allows the next one just after 11.5 s.
  m_NextTimeCanThrow = Time::time() + m_MinTimeBetweenThrows;
  m_Attack.Send();
  return true;
}

void FPSpear::On_Holster() {
  StopCoroutine(m_PendingThrow);
  m_PendingThrow = {};
  FPProjectileWeapon::On_Holster();
}

// Camera and item are taken by value so that the coroutine keeps its own references across the
// wait.
Task FPSpear::C_Throw(Ref<Camera> camera, SavableItemPtr item) {
  co_await WaitForSeconds{m_SpawnDelay};
  if (!m_SpearPrefab) {
    Log::Error(kNoSpearError, this);
    co_return;
  }
  SpawnProjectile(m_SpearPrefab, camera.get(), item);
}

}  // namespace Thornvale
