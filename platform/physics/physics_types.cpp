/*
 * Resolves a contact or hit to the object its collider belongs to, or null without a collider, and
 * interpolates heights from a terrain's grid, from which normals are then derived by differences.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* ControllerColliderHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* ControllerColliderHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// Bilinear between four grid points; positions outside the terrain are clamped to its edge.
float TerrainHeights::SampleHeight(float localX, float localZ) const {
  if (!valid()) return 0;
  float fx = std::clamp(localX / size.x, 0.f, 1.f) * (resolutionX - 1);
  float fz = std::clamp(localZ / size.z, 0.f, 1.f) * (resolutionZ - 1);
  // Stopping at resolution - 2 keeps x0 + 1 on the grid: with resolutionX 5 and localX equal to
  // size.x, fx is 4, x0 is 3 and tx is 1, which lands on column 4.
  int x0 = std::min(static_cast<int>(fx), resolutionX - 2);
  int z0 = std::min(static_cast<int>(fz), resolutionZ - 2);
  float tx = fx - x0, tz = fz - z0;
  float a = At(x0, z0) + (At(x0 + 1, z0) - At(x0, z0)) * tx;
  float b = At(x0, z0 + 1) + (At(x0 + 1, z0 + 1) - At(x0, z0 + 1)) * tx;
  return a + (b - a) * tz;
}

Vector3 TerrainHeights::SampleNormal(float localX, float localZ) const {
  if (!valid()) return Vector3::up();
  float dx = size.x / (resolutionX - 1), dz = size.z / (resolutionZ - 1);
  float hl = SampleHeight(localX - dx, localZ), hr = SampleHeight(localX + dx, localZ);
  float hd = SampleHeight(localX, localZ - dz), hu = SampleHeight(localX, localZ + dz);
  // Left minus right tilts the normal away from the rise: hl 1, hr 3 and dx 1 give x = -1.
  return Vector3{(hl - hr) / (2 * dx), 1.f, (hd - hu) / (2 * dz)}.normalized();
}

}  // namespace Thornvale
