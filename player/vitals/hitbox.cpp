/*
 * Finds the entity above it at Awake, then passes hits on to that entity's ChangeHealth, scaled
 * for this body part; without an entity it switches itself off.
 */
#include "player/vitals/hitbox.h"

#include "core/entity_event_handler.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

void HitBox::Awake() {
  m_ParentEntity = GetComponentInParent<EntityEventHandler>(true);
  if (!m_ParentEntity) {
    Log::Error("[This HitBox is not under an entity, like a player, animal, etc, it has no purpose.", this);
    SetEnabled(false);
    return;
  }
  m_Collider = GetComponent<Collider>();
  m_Rigidbody = GetComponent<Rigidbody>();
}

void HitBox::ReceiveDamage(HealthEventData& data) {
  EntityEventHandler* entity = m_ParentEntity.get();
  if (!enabled() || !entity) return;
  if (entity->Health.Get() > 0) {
    data.Delta *= m_DamageMultiplier;
    entity->ChangeHealth.Try(data);
  }
  // Health is read again after the request, so the killing blow itself already pushes the body
  // part.
  if (entity->Health.Get() == 0 && m_Rigidbody)
    m_Rigidbody->AddForceAtPosition(data.HitDirection * data.HitImpulse, data.HitPoint, ForceMode::Impulse);
}

}  // namespace Thornvale
