#pragma once
// A terrain's coordinates for placing foliage: "normalized" positions run from 0 to 1 along each
// axis of the terrain's size.
#include "platform/math/vector.h"

namespace Thornvale {

class Terrain;

namespace FoliageTerrainUtilities {
Vector3 TerrainNormalizedToTerrainLocalPos(Vector3 normalized, const Terrain& terrain);
Vector3 TerrainNormalizedToWorldPos(Vector3 normalized, const Terrain& terrain);
// Each axis local / size clamped to 0..1; 0 along an axis of size 0.
Vector3 TerrainLocalToTerrainNormalizedPos(Vector3 local, const Terrain& terrain);
Vector3 WorldToTerrainNormalizedPos(Vector3 world, const Terrain& terrain);
Vector3 TerrainNormal(Vector3 normalized, const Terrain& terrain);
float TerrainHeight(Vector3 normalized, const Terrain& terrain);
}  // namespace FoliageTerrainUtilities

}  // namespace Thornvale
