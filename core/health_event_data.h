#pragma once
#include "platform/math/vector.h"
#include "platform/scene/object.h"

namespace Thornvale {

class Collider;
class EntityEventHandler;

// One request to change an entity's health. Damage is negative, healing positive.
struct HealthEventData {
  float Delta = 0;
  Ref<EntityEventHandler> Damager;  // the entity that caused it, if any
  Vector3 HitPoint;
  Vector3 HitDirection;
  float HitImpulse = 0;
  Ref<Collider> AffectedCollider;  // filled in by the sender when known

  HealthEventData() = default;
  explicit HealthEventData(float delta, EntityEventHandler* damager = nullptr, Vector3 hitPoint = {},
                           Vector3 hitDirection = {}, float hitImpulse = 0);
};

}  // namespace Thornvale
