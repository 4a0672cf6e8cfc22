#pragma once
// Component bases that find their entity's hub on their own object or above it.
#include "core/ai_event_handler.h"
#include "core/player_event_handler.h"
#include "platform/scene/component.h"

namespace Thornvale {

class EntityBehaviour : public Component {
 public:
  // The hub on this object, else on the nearest ancestor; none if there is none.
  EntityEventHandler* Entity();

 protected:
  Ref<EntityEventHandler> m_Entity;
};

class PlayerBehaviour : public EntityBehaviour {
 public:
  PlayerEventHandler* Player();

 protected:
  Ref<PlayerEventHandler> m_Player;
};

class AIBehaviour : public EntityBehaviour {
 public:
  AIEventHandler* AI();

 protected:
  Ref<AIEventHandler> m_AI;
};

}  // namespace Thornvale
