#include "core/entity_behaviour.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace Thornvale {

HealthEventData::HealthEventData(float delta, EntityEventHandler* damager, Vector3 hitPoint, Vector3 hitDirection,
                                 float hitImpulse)
    : Delta(delta), Damager(damager), HitPoint(hitPoint), HitDirection(hitDirection), HitImpulse(hitImpulse) {}

EntityEventHandler* EntityBehaviour::Entity() {
  if (!m_Entity) {
    EntityEventHandler* hub = GetComponent<EntityEventHandler>();
    if (!hub) hub = GetComponentInParent<EntityEventHandler>(true);
    m_Entity = hub;
  }
  return m_Entity.get();
}

PlayerEventHandler* PlayerBehaviour::Player() {
  if (!m_Player) {
    PlayerEventHandler* hub = GetComponent<PlayerEventHandler>();
    if (!hub) hub = GetComponentInParent<PlayerEventHandler>(true);
    m_Player = hub;
  }
  return m_Player.get();
}

AIEventHandler* AIBehaviour::AI() {
  if (!m_AI) m_AI = GetComponentInParent<AIEventHandler>(true);
  return m_AI.get();
}

void PlayerEventHandler::SaveGame() {
  Vector3 p = transform()->position();
  Prefs::SetFloat("PlayerX", p.x);
  Prefs::SetFloat("PlayerY", p.y);
  Prefs::SetFloat("PlayerZ", p.z);
  Prefs::Save();
  Log::Info("Game Saved");
  // Reaches disk with the next save.
  Prefs::SetString("PlayerPos", "save");
}

}  // namespace Thornvale
