#pragma once
#include "core/entity_event_handler.h"

namespace Thornvale {

// The hub on hostile characters and animals.
class AIEventHandler : public EntityEventHandler {
 public:
  Value<bool> IsHungry{false};
  Value<float> LastFedTime{0.f};
  Activity Patrol;
  Activity Chase;
  Activity Attack;
  Activity RunAway;
};

}  // namespace Thornvale
