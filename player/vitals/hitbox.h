#pragma once
// A collider of an entity's body that takes hits for it: a head hit box with multiplier 2 makes
// head shots count double. Once the entity is dead, hits push the body part instead.
#include "core/damage.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Collider;
class EntityEventHandler;
class Rigidbody;

class HitBox : public Component, public IDamageable {
 public:
  float m_DamageMultiplier = 1;  // damage factor of this body part

  Collider* collider() const { return m_Collider.get(); }
  EntityEventHandler* parentEntity() const { return m_ParentEntity.get(); }

  void ReceiveDamage(HealthEventData& damageData) override;
  void Awake() override;

 private:
  Ref<Collider> m_Collider;
  Ref<Rigidbody> m_Rigidbody;
  Ref<EntityEventHandler> m_ParentEntity;
};

}  // namespace Thornvale
