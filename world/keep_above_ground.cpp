/*
 * Compares the object's height with the terrain below it at each fixed step, and lifts and stops
 * it when it has sunk too far.
 */
#include "world/keep_above_ground.h"

#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

void KeepAboveGround::FixedUpdate() {
  if (!m_Terrain && !m_Searched) {
    // Marked before the search, so a scene without terrain is searched just once.
    m_Searched = true;
    m_Terrain = scene()->FindObjectOfType<Terrain>();
  }
  Terrain* terrain = m_Terrain.get();
  if (!terrain || !terrain->terrainData) return;
  Vector3 at = transform()->position();
  // The sampled height is relative to the terrain object, so its own y is added.
  const float ground = terrain->SampleHeight(at) + terrain->transform()->position().y;
  // With ground at 10 and the default fields, 9.75 is left alone and 9.7 is moved to 10.15.
  if (at.y >= ground - m_Tolerance) return;
  at.y = ground + m_Lift;
  transform()->SetPosition(at);
  if (auto* body = GetComponent<Rigidbody>()) {
    body->SetVelocity(Vector3{});
    body->SetAngularVelocity(Vector3{});
  }
  Log::Debug("Set a fallen-through item back on the ground", this);
}

}  // namespace Thornvale
