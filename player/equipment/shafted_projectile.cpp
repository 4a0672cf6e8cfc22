/*
 * Moves a projectile by its rigidbody but settles the impact with its own ray, cast forward on
 * every physics step. Launch opens that check and m_Done closes it for good, so one impact is
 * handled per projectile, by Stick or by Bounce. Stick fixes the projectile to what it struck,
 * passes on damage or a push, and leaves C_Quiver shaking the model.
 */
#include "player/equipment/shafted_projectile.h"

#include <vector>

#include "core/damage.h"
#include "core/entity_event_handler.h"
#include "core/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"
#include "player/vitals/hitbox.h"
#include "world/surface_database.h"

namespace Thornvale {

void ShaftedProjectile::Awake() {
  m_Collider = GetComponent<Collider>();
  m_Rigidbody = GetComponent<Rigidbody>();
  if (!m_AudioSource) m_AudioSource = GetComponent<AudioSource>();
}

void ShaftedProjectile::Launch(EntityEventHandler* entityThatLaunched) {
  // A second launch changes nothing: the first launcher stays credited with the damage.
  if (m_Launched) {
    Log::Warning(kAlreadyLaunchedWarning, this);
    return;
  }
  m_Launched = true;
  m_EntityThatLaunched = entityThatLaunched;
  if (m_Rigidbody) m_Rigidbody->SetVelocity(transform()->forward() * m_LaunchSpeed);
}

void ShaftedProjectile::FixedUpdate() {
  if (m_Done || !m_Launched) return;
  RaycastHit hit;
  // The ray must reach farther than one step of flight. At the default speed of 50, a step of 0.02
  // s covers 1 unit, so the 2-unit ray meets a wall before the body can pass it.
  if (!Physics::Raycast(transform()->position(), transform()->forward(), hit, m_MaxDistance, m_Mask,
                        QueryTriggerInteraction::Ignore))
    return;
  // Our own collider is not a target.
  if (m_Collider && hit.collider == m_Collider.get()) return;

  const float speed = m_Rigidbody ? m_Rigidbody->velocity().magnitude() : m_LaunchSpeed;
  SurfaceData* surface = nullptr;
  if (auto surfaces = GameController::SurfaceDatabase()) surface = surfaces->GetSurfaceData(hit);
  // Without surface data the projectile bounces at any speed. With it, the default threshold lets
  // 20 stick while 19 bounces.
  if (surface && speed >= m_PenetrationThreeshold)
    Stick(hit, speed, surface);
  else
    Bounce();
}

void ShaftedProjectile::Stick(const RaycastHit& hit, float speed, SurfaceData* surface) {
  surface->PlaySound(ItemSelectionMethod::RandomlyButExcludeLast, m_PenetrationType, 1.f, m_AudioSource.get());

  Transform* self = transform();
  const Vector3 forward = self->forward();
  // As a child of the struck collider, the projectile follows it when it moves.
  if (hit.collider) self->SetParent(hit.collider->transform());
  self->SetPosition(hit.point + forward * m_PenetrationOffset);
  if (m_Pivot) {
    // The tip is sunk by the offset along its flight, and the pivot is moved back by the same
    // amount. It then lies at the entry point, and the model, hung under it, quivers around that
    // spot.
    m_Pivot->SetLocalPosition(Vector3{0, 0, -m_PenetrationOffset});
    if (m_Model) m_Model->SetParent(m_Pivot.get());
  }

  const float impulse = speed * (m_Rigidbody ? m_Rigidbody->mass() : 1.f);
  IDamageable* damageable = hit.collider ? hit.collider->GetComponent<IDamageable>() : nullptr;
  if (damageable) {
    // A launch speed of 0 would make every speed "too fast": treat it as a hit at full force.
    const float speedRatio = m_LaunchSpeed > 0 ? speed / m_LaunchSpeed : 1.f;
    // The curve is read at the share of speed lost. At 50 of 50 that is 0, where the curve gives 1
    // and the full 100 damage; at 20 of 50 it is read at 0.6, farther down the curve.
    HealthEventData data(-(m_MaxDamage * m_DamageCurve.Evaluate(1.f - speedRatio)), m_EntityThatLaunched.get(),
                         hit.point, forward, impulse);
    data.AffectedCollider = hit.collider;
    damageable->ReceiveDamage(data);
  } else if (hit.rigidbody) {
    // A damageable target gets the impulse inside its damage event; other bodies are pushed
    // directly, at the point of impact.
    hit.rigidbody->AddForceAtPosition(forward * impulse, self->position(), ForceMode::Impulse);
  }
  StartCoroutine(C_Quiver(), "C_Quiver");

  // A body can have several hitboxes close together, and the embedded shaft may overlap the
  // neighbours of the one it struck. Collisions with those found within 1.5 units are therefore
  // ignored too.
  if (m_Collider && hit.collider && hit.collider->GetComponent<HitBox>()) {
    std::vector<Collider*> nearby;
    Physics::OverlapSphere(self->position(), 1.5f, nearby, m_Mask, QueryTriggerInteraction::Ignore);
    for (Collider* c : nearby)
      if (c && c != m_Collider.get() && c->GetComponent<HitBox>()) Physics::IgnoreCollision(c, m_Collider.get());
  }
  if (m_Collider && hit.collider) Physics::IgnoreCollision(m_Collider.get(), hit.collider);
  // Being kinematic, it is no longer moved by forces or gravity and stays where its parent carries
  // it. The speed was read before this point, while the body was still in flight.
  if (m_Rigidbody) m_Rigidbody->SetKinematic(true);
  if (m_Collider) {
    m_Collider->SetEnabled(true);
    m_Collider->SetTrigger(true);
  }
  m_Done = true;
}

// Deals no damage and leaves the body non-kinematic, so physics keeps moving it after the ray
// checks end.
void ShaftedProjectile::Bounce() {
  m_HitAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1.f);
  if (m_Rigidbody) m_Rigidbody->SetKinematic(false);
  if (m_Collider) {
    m_Collider->SetEnabled(true);
    m_Collider->SetTrigger(true);
  }
  m_Done = true;
}

Task ShaftedProjectile::C_Quiver() {
  const float end = Time::time() + m_TwangDuration;
  float range = m_TwangRange;
  float velocity = 0;
  // This tilt is picked once per impact, so the shaking goes on around one fixed lean.
  const Quaternion base = Quaternion::Euler(Random::RangeFloat(-m_RandomRotation.x, m_RandomRotation.x),
                                            Random::RangeFloat(-m_RandomRotation.y, m_RandomRotation.y), 0);
  while (Time::time() < end) {
    if (m_Pivot)
      m_Pivot->SetLocalRotation(
          base * Quaternion::Euler(Random::RangeFloat(-range, range), Random::RangeFloat(-range, range), 0));
    // Passing the time left as the smoothing time makes the shake shrink from 18 degrees toward 0
    // as the twang ends. SmoothDamp keeps its state in velocity, which must therefore live outside
    // the loop.
    range = Mathf::SmoothDamp(range, 0, velocity, end - Time::time(), Time::deltaTime());
    co_await NextFrame{};
  }
}

}  // namespace Thornvale
