/*
 * Keeps the player inside a box-shaped area. Start puts walls around its sides, and Update
 * remembers the last place the player stood inside it, then returns the player there after a drop
 * below the floor height.
 */
#include "player/movement/world_bounds.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/text/format.h"
#include "player/movement/cc_driven_controller.h"

namespace Thornvale {

void WorldBounds::Start() { BuildWalls(); }

// Four boxes just outside the area's sides, overlapping at the corners. They are on the layer
// that ray casts skip, so the view, shots and footsteps never meet an invisible wall; bodies
// still collide with them.
void WorldBounds::BuildWalls() {
  Scene* scene = gameObject()->scene();
  const Vector3 lo = m_Area.min(), hi = m_Area.max(), size = m_Area.size();
  const float t = m_WallThickness, midY = m_Area.center.y;
  struct Side {
    Vector3 centre, size;
  };
  // The side walls sit half a thickness outside the area, so their inner faces lie on its edge.
  // With x from -50 to 50 and thickness 1, the left wall is centred at -50.5 and covers -51 to
  // -50.
  const Side sides[] = {
      {{lo.x - t * 0.5f, midY, m_Area.center.z}, {t, size.y, size.z + 2 * t}},
      {{hi.x + t * 0.5f, midY, m_Area.center.z}, {t, size.y, size.z + 2 * t}},
      {{m_Area.center.x, midY, lo.z - t * 0.5f}, {size.x + 2 * t, size.y, t}},
      {{m_Area.center.x, midY, hi.z + t * 0.5f}, {size.x + 2 * t, size.y, t}},
  };
  for (const Side& side : sides) {
    GameObject* wall = scene->CreateGameObject(kWallName, transform());
    wall->SetLayer(LayerMask::IgnoreRaycast);
    wall->transform()->SetPosition(side.centre);
    wall->AddComponent<BoxCollider>()->SetSize(side.size);
  }
}

Vector3 WorldBounds::FallbackGround() const {
  const Vector3 top{m_Area.center.x, m_Area.max().y, m_Area.center.z};
  RaycastHit hit;
  // Looks straight down from the top centre through the area's full height; if nothing is hit, the
  // area's centre serves instead.
  if (Physics::Raycast(top, Vector3::down(), hit, m_Area.size().y)) return hit.point;
  return m_Area.center;
}

void WorldBounds::Update() {
  PlayerEventHandler* player = GameController::LocalPlayer();
  if (!player) return;
  Transform* body = player->transform();
  const Vector3 at = body->position();
  if (at.y >= m_FloorHeight) {
    const bool inside = at.x >= m_Area.min().x && at.x <= m_Area.max().x && at.z >= m_Area.min().z &&
                        at.z <= m_Area.max().z;
    // Both conditions matter: a position in mid-air or beyond the walls would be a bad place to
    // return to.
    if (player->IsGrounded.Get() && inside) {
      m_LastGround = at;
      m_HasGround = true;
    }
    return;
  }
  // Until the player has stood on ground inside the area, there is no remembered place and the
  // fallback is used.
  const Vector3 back = m_HasGround ? m_LastGround : FallbackGround();
  Log::Warning(Format("The player fell out of the world at ({0:F1}, {1:F1}, {2:F1}) and is set back on the ground "
                      "at ({3:F1}, {4:F1}, {5:F1}).",
                      at.x, at.y, at.z, back.x, back.y, back.z));
  if (auto* movement = player->GetComponent<CCDrivenController>())
    movement->Warp(back);
  else
    body->SetPosition(back);
}

}  // namespace Thornvale
