#pragma once
// How a weapon or projectile hands damage to what it hit: it looks for an IDamageable on the
// hit collider's object (an entity's hit box).
#include "core/health_event_data.h"

namespace Thornvale {

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // `damageData` may be changed on its way (a body part's multiplier is written into it).
  virtual void ReceiveDamage(HealthEventData& damageData) = 0;
};

}  // namespace Thornvale
