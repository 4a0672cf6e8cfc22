/*
 * Converts foliage positions between a terrain's 0 to 1 coordinates, its local space and the
 * world, and samples its normal and height. Outward, a normalized position is clamped, scaled by
 * the terrain size and offset by the terrain's position; back, a world point goes through the
 * inverse matrix and is divided by the size. A terrain without data counts as size zero, flat and
 * facing up.
 */
#include "foliage/foliage_terrain_utilities.h"

#include <algorithm>

#include "platform/render/terrain.h"
#include "platform/scene/transform.h"

namespace Thornvale::FoliageTerrainUtilities {

namespace {
Vector3 SizeOf(const Terrain& terrain) { return terrain.terrainData ? terrain.terrainData->size() : Vector3{}; }
}  // namespace

Vector3 TerrainNormalizedToTerrainLocalPos(Vector3 n, const Terrain& terrain) {
  const Vector3 size = SizeOf(terrain);
  return {std::clamp(n.x, 0.f, 1.f) * size.x, std::clamp(n.y, 0.f, 1.f) * size.y, std::clamp(n.z, 0.f, 1.f) * size.z};
}

Vector3 TerrainNormalizedToWorldPos(Vector3 n, const Terrain& terrain) {
  return TerrainNormalizedToTerrainLocalPos(n, terrain) + terrain.GetPosition();
}

Vector3 TerrainLocalToTerrainNormalizedPos(Vector3 local, const Terrain& terrain) {
  const Vector3 size = SizeOf(terrain);
  // With size 500, local 125 gives 0.25 and 600 clamps to 1; size 0 skips the division.
  auto axis = [](float v, float s) { return s == 0 ? 0.f : std::clamp(v / s, 0.f, 1.f); };
  return {axis(local.x, size.x), axis(local.y, size.y), axis(local.z, size.z)};
}

Vector3 WorldToTerrainNormalizedPos(Vector3 world, const Terrain& terrain) {
  const Vector3 local = terrain.transform()->worldToLocalMatrix().MultiplyPoint3x4(world);
  return TerrainLocalToTerrainNormalizedPos(local, terrain);
}

Vector3 TerrainNormal(Vector3 n, const Terrain& terrain) {
  return terrain.terrainData ? terrain.terrainData->GetInterpolatedNormal(n.x, n.z) : Vector3::up();
}

float TerrainHeight(Vector3 n, const Terrain& terrain) {
  return terrain.terrainData ? terrain.terrainData->GetInterpolatedHeight(n.x, n.z) : 0.f;
}

}  // namespace Thornvale::FoliageTerrainUtilities
