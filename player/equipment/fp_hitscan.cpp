/*
 * Fires a gun by casting instant rays from the centre of the camera's view. An attack passes the
 * time gate in TryAttackOnce, then reaches Shoot directly or through the C_Burst coroutine. Shoot
 * does the work that happens once per shot and calls CastRay for the rays, which deal damage or a
 * push, mark the surface and can spawn a tracer and a shell. Start derives the shot spacing from
 * the fire mode; until it runs, the defaults apply. Shells can instead wait for an animation
 * event, relayed by FPHitscanEventHandler.
 */
#include "player/equipment/fp_hitscan.h"

#include <algorithm>
#include <cmath>

#include "core/audio_utils.h"
#include "core/damage.h"
#include "core/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "world/surface_database.h"

namespace Thornvale {

float RayImpact::ApplyCurveToValue(float value, float distance, float maxDistance) const {
  const float range = std::fabs(maxDistance);
  if (range <= 0) return value * m_DistanceCurve.Evaluate(1.f);
  // With the default curve, 15 damage at 120 of 150 units is read at 0.8, where the curve gives
  // 0.5, so 7.5 is dealt.
  return value * m_DistanceCurve.Evaluate(std::clamp(distance, 0.f, range) / range);
}

FPHitscanEventHandler::FPHitscanEventHandler() {
  BindAnimationEvent("PlaySound", [this](const AnimationEvent& e) { PlaySound(e.intParameter); });
  BindAnimationEvent("SpawnObject", [this](const AnimationEvent& e) { SpawnObject(e.stringParameter); });
}

void FPHitscanEventHandler::PlaySound(int index) {
  // The empty list must leave here: its last index would be -1, and std::clamp needs a lower bound
  // no greater than the upper. With three clips, index 7 plays the last one and -1 the first.
  if (!m_AudioSource || m_Sounds.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(m_Sounds.size()) - 1);
  m_AudioSource->PlayOneShot(m_Sounds[static_cast<size_t>(index)], m_Volume);
}

void FPHitscanEventHandler::SpawnObject(const std::string& name) { AnimEvent_SpawnObject.Send(name); }

void FPHitscan::Start() {
  // A burst of no shots waits nothing; a rate of no rounds falls back to the single-shot spacing.
  m_BurstWait = m_BurstLength > 0 ? m_BurstDuration / static_cast<float>(m_BurstLength) : 0.f;
  // The spacing is worked out once, so changing the rate or durations later has no effect on it.
  // By default a burst takes 0.3 + 0.35 = 0.65 s before the next may start, and 450 rounds per
  // minute give 60 / 450, about 0.133 s.
  switch (m_FireMode) {
    case ET::FireMode::SemiAuto: m_MinTimeBetweenShots = m_FireDuration; break;
    case ET::FireMode::Burst: m_MinTimeBetweenShots = m_BurstDuration + m_BurstPause; break;
    case ET::FireMode::FullAuto:
      m_MinTimeBetweenShots = m_RoundsPerMinute > 0 ? 60.f / static_cast<float>(m_RoundsPerMinute) : m_FireDuration;
      break;
  }
  if (m_ShellSpawnMethod == ShellSpawnMethod::OnAnimationEvent && m_AnimEventHandler)
    m_AnimEventHandler->AnimEvent_SpawnObject.AddListener(this, &FPHitscan::On_AnimEvent_SpawnObject);
}

bool FPHitscan::TryAttackOnce(Camera* camera) {
  const float now = Time::time();
  if (now < m_NextTimeCanFire || !IsEnabled) return false;
  m_NextTimeCanFire = now + m_MinTimeBetweenShots;
  if (m_FireMode == ET::FireMode::Burst) {
    StopCoroutine(m_BurstRoutine);
    m_BurstRoutine = StartCoroutine(C_Burst(camera), "C_Burst");
  } else {
    Shoot(camera);
  }
  return true;
}

bool FPHitscan::TryAttackContinuously(Camera* camera) {
  // Holding the trigger does nothing for a semi-automatic gun. Burst and automatic guns share the
  // gate of TryAttackOnce, so a held trigger repeats whole bursts.
  if (m_FireMode == ET::FireMode::SemiAuto) return false;
  return TryAttackOnce(camera);
}

void FPHitscan::On_Holster() {
  // FPManager keeps the object active for its holster time after this call, so the burst has to be
  // stopped here rather than left to the deactivation.
  StopCoroutine(m_BurstRoutine);
  m_BurstRoutine = {};
  FPWeaponBase::On_Holster();
}

// The camera is held by Ref because later shots run frames after the call. With the defaults,
// shots fall at 0, 0.1 and 0.2 s, and the last wait runs to 0.3 s.
Task FPHitscan::C_Burst(Ref<Camera> camera) {
  // Shots are timed from the start of the burst, so frame rounding does not stretch it.
  const double start = Time::timeAsDouble();
  for (int shot = 0; shot < m_BurstLength && IsEnabled; ++shot) {
    Shoot(camera.get());
    const double next = start + static_cast<double>(m_BurstWait) * (shot + 1);
    // The small tolerance keeps a rounding error in the clock from pushing a due shot to the next
    // frame.
    co_await WaitUntil{[next] { return Time::timeAsDouble() + 1e-5 >= next; }};
  }
}

void FPHitscan::Shoot(Camera* camera) {
  m_FireAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1.f);
  if (m_MuzzleFlash) m_MuzzleFlash->Play(true);
  // Only the rays repeat: a gun with several rays still sends one attack message, wears its item
  // once and reports one gunshot.
  for (int i = 0; i < m_RayCount; ++i) CastRay(camera);
  m_Attack.Send();
  WearOut(CorrespondingItem);
  if (AudioUtils* audio = GameController::Audio()) audio->LastGunshot.Set(Gunshot(transform()->position(), Player()));
}

void FPHitscan::CastRay(Camera* camera) {
  // With no camera to be found the ray is dropped, along with its tracer and shell, though Shoot
  // has already played the sound and flash.
  if (!camera) camera = GameController::WorldCamera();
  if (!camera) return;
  PlayerEventHandler* player = Player();
  const float spread = player && player->Aim.Active ? m_AimSpread : m_NormalSpread;
  Ray ray = camera->ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  const Vector3 localAngles{Random::RangeFloat(-spread, spread), Random::RangeFloat(-spread, spread), 0};
  const Vector3 worldAngles = camera->transform()->TransformDirection(localAngles);
  ray = Ray(ray.origin, Quaternion::Euler(worldAngles) * ray.direction);

  RaycastHit hit;
  if (Physics::Raycast(ray, hit, m_MaxDistance, m_Mask, QueryTriggerInteraction::Ignore)) {
    const float impulse = m_RayImpact.ApplyCurveToValue(m_RayImpact.m_MaxImpulse, hit.distance, m_MaxDistance);
    const float damage = m_RayImpact.ApplyCurveToValue(m_RayImpact.m_MaxDamage, hit.distance, m_MaxDistance);

    IDamageable* damageable = hit.collider ? hit.collider->GetComponent<IDamageable>() : nullptr;
    // A damageable target gets the impulse inside its damage data and is not pushed here; a plain
    // rigidbody is pushed directly. Damage is passed as a negative health change.
    if (damageable) {
      HealthEventData data(-damage, player, hit.point, ray.direction, impulse);
      data.AffectedCollider = hit.collider;
      damageable->ReceiveDamage(data);
    } else if (hit.rigidbody) {
      hit.rigidbody->AddForceAtPosition(ray.direction * impulse, hit.point, ForceMode::Impulse);
    }

    if (auto surfaces = GameController::SurfaceDatabase())
      if (SurfaceData* surface = surfaces->GetSurfaceData(hit)) {
        // Lifted slightly along the normal so the decal does not lie in the same plane as the
        // surface and flicker against it.
        const Vector3 point = hit.point + hit.normal * 0.01f;
        const Quaternion facing = Quaternion::LookRotation(hit.normal);
        surface->CreateBulletDecal(point, facing, hit.collider ? hit.collider->transform() : nullptr);
        surface->CreateBulletImpactFX(point, facing);
        surface->PlaySound(ItemSelectionMethod::Randomly, SoundType::BulletImpact, 1.f, hit.point);
      }
  }

  if (m_Tracer)
    if (Scene* s = scene())
      s->Instantiate(*m_Tracer, transform()->position() + transform()->TransformDirection(m_TracerOffset),
                     Quaternion::LookRotation(ray.direction));
  if (m_ShellPrefab && m_ShellSpawnMethod == ShellSpawnMethod::Auto) EjectShell();
}

void FPHitscan::On_AnimEvent_SpawnObject(const std::string& name) {
  if (name == "Shell" && m_ShellPrefab) EjectShell();
}

void FPHitscan::EjectShell() {
  Scene* s = scene();
  if (!s || !m_ShellPrefab) return;
  // The spawn point follows the weapon root when one is set, but the launch velocity below is
  // always turned by this object's own transform.
  Transform* root = m_WeaponRoot ? m_WeaponRoot.get() : transform();
  GameObject* shell = s->Instantiate(*m_ShellPrefab, root->position() + root->TransformDirection(m_ShellSpawnOffset),
                                     Random::rotation());
  if (Rigidbody* body = shell->GetComponent<Rigidbody>()) {
    body->SetAngularVelocity(Vector3{Random::RangeFloat(-m_ShellSpin, m_ShellSpin),
                                     Random::RangeFloat(-m_ShellSpin, m_ShellSpin),
                                     Random::RangeFloat(-m_ShellSpin, m_ShellSpin)});
    body->SetVelocity(transform()->TransformDirection(m_ShellSpawnVelocity));
  }
}

}  // namespace Thornvale
