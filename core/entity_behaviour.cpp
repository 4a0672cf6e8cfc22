/*
 * Finds the hubs that an entity's components share and keeps the player's position in the prefs.
 * Each hub is cached in a Ref on first use. A saved position is three floats plus the "PlayerPos"
 * marker, and SavedPosition reads the floats only when the marker is "save".
 */
#include "core/entity_behaviour.h"

#include <cmath>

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
    // A failed search leaves the Ref empty, so the next call searches again until a hub is found.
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

void PlayerEventHandler::WritePosition() {
  Vector3 p = transform()->position();
  Prefs::SetFloat("PlayerX", p.x);
  Prefs::SetFloat("PlayerY", p.y);
  Prefs::SetFloat("PlayerZ", p.z);
  Prefs::SetString("PlayerPos", "save");
}

// Writes to position only on success, so the caller's own value survives a false result.
bool PlayerEventHandler::SavedPosition(Vector3& position) {
  if (Prefs::GetString("PlayerPos") != "save") return false;
  // Without this check a missing coordinate could pass for a saved one.
  for (const char* key : {"PlayerX", "PlayerY", "PlayerZ"})
    if (!Prefs::HasKey(key)) return false;
  const Vector3 p{Prefs::GetFloat("PlayerX"), Prefs::GetFloat("PlayerY"), Prefs::GetFloat("PlayerZ")};
  // One bad coordinate rejects the whole position: (3, NaN, 7) returns false.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  position = p;
  return true;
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
