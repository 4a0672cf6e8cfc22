/*
 * Answers health requests and, for living entities, turns landings into damage and losses into
 * animation and sound. Regeneration and falls go through the hub's ChangeHealth just as outside
 * hits do, so Try_ChangeHealth applies the same rules to them. It writes Health, and that change
 * in turn leads to OnChanged_Health.
 */
#include "player/vitals/entity_vitals.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/time/time.h"

namespace Thornvale {

void GenericVitals::InstallTryer() {
  if (m_TryerInstalled) return;
  if (EntityEventHandler* entity = Entity()) {
    entity->ChangeHealth.SetTryer(this, &GenericVitals::Try_ChangeHealth);
    m_TryerInstalled = true;
  }
}

void GenericVitals::Start() { InstallTryer(); }

bool GenericVitals::Try_ChangeHealth(HealthEventData& data) {
  EntityEventHandler* entity = Entity();
  if (!entity) return false;
  const float health = entity->Health.Get();
  if (health == 0) return false;
  float delta = data.Delta;
  if (delta > 0 && health == 100) return false;
  // With the default resistance of 0.1, a hit of -50 costs 45.
  if (delta < 0) delta *= (1 - m_Resistance);
  float next = Mathf::Clamp(health + delta, 0.f, 100.f);
  // The dead are recognised by Health being exactly 0, here and in HitBox, so a residue must not
  // stay.
  if (delta < 0 && next < kDeadBelow) next = 0;
  entity->Health.Set(next);
  if (delta < 0) m_HealthRegeneration.Pause();
  return true;
}

void GenericVitals::RegenerateHealth() {
  EntityEventHandler* entity = Entity();
  if (!entity || !m_HealthRegeneration.CanRegenerate()) return;
  const float health = entity->Health.Get();
  if (health <= 0 || health >= 100) return;
  HealthEventData regen(m_HealthRegeneration.RegenDelta());
  entity->ChangeHealth.Try(regen);
}

void GenericVitals::Update() { RegenerateHealth(); }

// Awake and Start both call this; the flag is set only once a hub is found, so Start can retry
// without adding the listeners twice.
void EntityVitals::Connect() {
  if (m_Connected) return;
  EntityEventHandler* entity = Entity();
  if (!entity) return;
  InstallTryer();
  entity->Land.AddListener(this, &EntityVitals::On_Landed);
  entity->Health.AddChangeListener(this, &EntityVitals::OnChanged_Health);
  m_Connected = true;
}

// Living entities take their health requests from creation on; a hub added after this component
// is picked up before the first frame.
void EntityVitals::Awake() { Connect(); }
void EntityVitals::Start() { Connect(); }

void EntityVitals::On_Landed(float landSpeed) {
  if (landSpeed < m_MinFallSpeed) return;
  HealthEventData fall(-FallDamage(landSpeed));
  Entity()->ChangeHealth.Try(fall);
  m_FallDamageAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1);
}

// At speed 9.5 with the default limits of 4 and 15, this gives about 63 counted from zero and 50
// counted from the minimum speed. Try_ChangeHealth then takes the resistance off.
float EntityVitals::FallDamage(float landSpeed) const {
  const float from = m_FallDamageFromMinSpeed ? m_MinFallSpeed : 0.f;
  const float range = m_MaxFallSpeed - from;
  // An empty or upside-down range would divide by zero: any fall that hurts at all is then lethal.
  return range > 0 ? 100 * (landSpeed - from) / range : 100.f;
}

void EntityVitals::OnChanged_Health() {
  EntityEventHandler* entity = Entity();
  const float delta = entity->Health.Get() - entity->Health.GetLastValue();
  if (delta >= 0) return;
  if (Animator* animator = m_Animator.get()) {
    // A loss of 15 against the default 30 gives 0.5; losses above m_GetHitMax give more than 1.
    const float amount = m_GetHitMax > 0 ? std::fabs(delta / m_GetHitMax) : 1.f;
    animator->SetFloat("Get Hit Amount", amount);
    animator->SetTrigger("Get Hit");
  }
  if (Time::time() > m_NextTimeCanScream) {
    m_HurtAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1);
    m_NextTimeCanScream = Time::time() + m_TimeBetweenScreams;
  }
}

}  // namespace Thornvale
