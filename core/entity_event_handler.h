#pragma once
// The event hub of an entity. Components of the entity never call each other: they set values,
// try attempts, start and stop activities and listen to messages here.
#include "core/activity.h"
#include "core/attempt.h"
#include "core/health_event_data.h"
#include "core/message.h"
#include "core/value.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class EntityEventHandler : public Component {
 public:
  Value<float> Health{100.f};
  // The tryer is the entity's vitals. Passed by reference: what the tryer decides (the player's
  // defense scaling) is what the listeners see.
  Attempt<HealthEventData&> ChangeHealth;
  Value<bool> IsGrounded{true};
  Value<Vector3> Velocity{Vector3{}};
  // Sent on landing after a fall, with the landing speed.
  Message<float> Land;
  Message<> Death;
  Message<> Respawn;
};

}  // namespace Thornvale
