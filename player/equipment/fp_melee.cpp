/*
 * Splits a melee attack in two: TryAttackOnce picks the swing and starts the cooldown, while the
 * damage waits for the swing animation to raise "Hit", which FPMeleeEventHandler passes on to
 * On_Hit. Both halves read the player's raycast afresh, so what gets hurt is what the view points
 * at on the impact frame, not what was there when the attack began.
 */
#include "player/equipment/fp_melee.h"

#include "core/damage.h"
#include "core/game_controller.h"
#include "core/raycast_data.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"
#include "world/surface_database.h"

namespace Thornvale {

FPMeleeEventHandler::FPMeleeEventHandler() {
  BindAnimationEvent("Hit", [this](const AnimationEvent&) { Hit.Send(); });
  BindAnimationEvent("Woosh", [this](const AnimationEvent&) { Woosh.Send(); });
}

void FPMelee::Start() {
  if (!m_EventHandler) m_EventHandler = GetComponentInChildren<FPMeleeEventHandler>(true);
  if (m_EventHandler) {
    m_EventHandler->Hit.AddListener(this, &FPMelee::On_Hit);
    m_EventHandler->Woosh.AddListener(this, &FPMelee::On_Woosh);
  }
}

const RaycastData* FPMelee::CurrentHit() const {
  PlayerEventHandler* player = const_cast<FPMelee*>(this)->Player();
  return player ? player->RaycastData.Get().get() : nullptr;
}

bool FPMelee::TryAttackOnce(Camera* camera) {
  // A swing accepted at 10.0 s with the default gap of 0.85 s blocks others until 10.85 s; a
  // refused call sends no message.
  if (Time::time() < m_NextUseTime) return false;
  m_Camera = camera;
  const RaycastData* data = CurrentHit();
  // Reach is tested here and not again in On_Hit. The default animator's miss swing carries no
  // "Hit" event, so an attack begun out of reach deals no damage there.
  m_MeleeAttack.Send(data && data->HitInfo.distance < m_MaxReach);
  m_Attack.Send();
  m_NextUseTime = Time::time() + m_TimeBetweenAttacks;
  return true;
}

void FPMelee::On_Woosh() {
  m_AttackAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 0.6f);
  m_Miss.Send();
}

void FPMelee::On_Hit() {
  const RaycastData* data = CurrentHit();
  // The target may have gone since the swing began; then there is no damage, no wear and no m_Hit.
  if (!data) return;
  // Copy what is needed: destroying the worn-out item below can change the hub's value.
  const RaycastHit hit = data->HitInfo;
  const Quaternion facing = Quaternion::LookRotation(hit.normal);

  if (auto surfaces = GameController::SurfaceDatabase())
    if (SurfaceData* surface = surfaces->GetSurfaceData(hit)) {
      surface->PlaySound(ItemSelectionMethod::Randomly, m_SoundType, 1.f, hit.point);
      if (m_SoundType == SoundType::Chop) surface->CreateChopFX(hit.point, facing);
      if (m_SoundType == SoundType::Hit) surface->CreateHitFX(hit.point, facing);
    }

  if (hit.collider)
    if (IDamageable* damageable = hit.collider->GetComponent<IDamageable>()) {
      Camera* camera = m_Camera ? m_Camera.get() : GameController::WorldCamera();
      const Vector3 direction = camera ? camera->transform()->forward() : transform()->forward();
      // The health change is negative for damage: -15 by default.
      HealthEventData damage(-m_DamagePerHit, Player(), transform()->position(), direction, m_ImpactForce);
      damage.AffectedCollider = hit.collider;
      damageable->ReceiveDamage(damage);
    }

  WearOut(CorrespondingItem);
  m_Hit.Send();
}

}  // namespace Thornvale
