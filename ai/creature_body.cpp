/*
 * Reacts to a creature's health: a loss plays a flinch, and reaching zero runs death once. The
 * parts meet only through the entity's events, so each subscribes at start-up. Die shuts the body
 * down first and then sends Death, on which LootOnDeath opens the container; the object itself is
 * removed later by a timer.
 */
#include "ai/creature_body.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tasks/task.h"
#include "player/lifecycle/ragdoll.h"

namespace Thornvale {

// --- hit reactions ----------------------------------------------------------------------------

void AIAnimator::Start() {
  if (EntityEventHandler* entity = Entity()) entity->ChangeHealth.AddListener(this, &AIAnimator::On_ChangeHealth);
  if (!m_Animator) m_Animator = GetComponent<Animator>();
  if (!m_Animator) m_Animator = gameObject()->GetComponentInChildren<Animator>(true);
}

void AIAnimator::On_ChangeHealth(HealthEventData& data) {
  Animator* animator = m_Animator.get();
  // Healing and changes of zero are ignored; only a loss of health makes the creature flinch.
  if (!animator || data.Delta >= 0) return;
  if (animator->layerCount() > 1) animator->SetLayerWeight(1, std::fabs(data.Delta) / 100.f);
  if (animator->HasParameter("Get Hit")) animator->SetTrigger("Get Hit");
}

// --- death ------------------------------------------------------------------------------------

void EntityDeathHandler::Awake() { Connect(); }
void EntityDeathHandler::Start() { Connect(); }

// Called from both Awake and Start, so an entity that was not there at Awake is still picked up at
// Start; m_Connected prevents a second subscription.
void EntityDeathHandler::Connect() {
  if (m_Connected) return;
  EntityEventHandler* entity = Entity();
  if (!entity) return;
  if (m_EnableRagdoll && !m_Ragdoll) Log::Error(kNoRagdollError, this);
  entity->Health.AddChangeListener(this, &EntityDeathHandler::OnChanged_Health);
  m_Connected = true;
}

void EntityDeathHandler::OnChanged_Health() {
  EntityEventHandler* entity = Entity();
  // m_Dead keeps further health changes on the corpse from running death again.
  if (!entity || m_Dead || entity->Health.Get() != 0) return;
  Die();
}

Task EntityDeathHandler::C_RagdollFor(float seconds) {
  co_await WaitForSeconds{seconds};
  // The ragdoll is looked up again after the wait, because it may have been destroyed in the
  // meantime.
  if (Ragdoll* ragdoll = m_Ragdoll.get()) ragdoll->Disable();
}

void EntityDeathHandler::Die() {
  // Set before anything else, so a health change caused by the steps below cannot start a second
  // death.
  m_Dead = true;
  m_DeathAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.f);
  if (skullParticle) scene()->Instantiate(*skullParticle, transform()->position(), Quaternion::identity());
  if (m_EnableRagdoll && m_Ragdoll) {
    m_Ragdoll->Enable();
    StartCoroutine(C_RagdollFor(3), "C_RagdollFor");
  }
  if (m_EnableDeathAnim && m_Animator && m_Animator->HasParameter("Die")) m_Animator->SetTrigger("Die");

  for (const Ref<GameObject>& go : m_ObjectsToDisable)
    if (go) go->SetActive(false);
  // The animator keeps playing the fall; everything that thinks or walks stops.
  for (const Ref<Component>& c : m_BehavioursToDisable)
    if (c) c->SetEnabled(dynamic_cast<Animator*>(c.get()) != nullptr);
  for (const Ref<Collider>& c : m_CollidersToDisable)
    if (c) c->SetEnabled(false);

  // Removal is delayed by m_DestroyTimer, 60 s by default, which leaves time for the fall and for
  // looting.
  scene()->Destroy(gameObject(), m_DestroyTimer);
  // Sent after the disabling above, so a loot container that was also in those lists ends up
  // enabled.
  if (EntityEventHandler* entity = Entity()) entity->Death.Send();
  for (const auto& listener : onDeath)
    if (listener) listener();
}

// --- loot -------------------------------------------------------------------------------------

void LootOnDeath::Start() {
  // The container stays closed while the creature lives; On_Death switches it on.
  if (Component* container = m_LootContainer.get()) container->SetEnabled(false);
  if (EntityEventHandler* entity = Entity()) entity->Death.AddListener(this, &LootOnDeath::On_Death);
}

void LootOnDeath::On_Death() {
  if (Component* container = m_LootContainer.get()) container->SetEnabled(true);
}

}  // namespace Thornvale
