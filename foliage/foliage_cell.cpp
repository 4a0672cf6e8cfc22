/*
 * Converts world positions to integer grid cells at two sizes, and cells back to centres and
 * bounds. A cell doesn't record which size it was made with, so plain and subdivided methods must
 * not be mixed on one cell.
 */
#include "foliage/foliage_cell.h"

#include <cmath>

#include "foliage/foliage_globals.h"

namespace Thornvale {

std::int32_t FoliageCell::Coordinate(float p, float edge) {
  // Floor rather than truncation: with an edge of 10, -0.5 falls in cell -1, whereas truncating
  // would merge both sides of zero into cell 0.
  const double c = std::floor(static_cast<double>(p) / static_cast<double>(edge));
  // Limits are applied before the cast because converting an out-of-range double is undefined. The
  // negated comparison is also true for NaN, which a plain "less than" would let through.
  if (!(c >= -2147483648.0)) return c > 0 ? INT32_MAX : INT32_MIN;  // NaN lands on the low end too
  if (c > 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(c);
}

FoliageCell::FoliageCell(Vector3 position, bool subdivided) {
  if (subdivided)
    SetSubdivided(position);
  else
    Set(position);
}

void FoliageCell::Set(Vector3 p) {
  x = Coordinate(p.x, FoliageGlobals::CELL_SIZE);
  y = Coordinate(p.y, FoliageGlobals::CELL_SIZE);
  z = Coordinate(p.z, FoliageGlobals::CELL_SIZE);
}

void FoliageCell::SetSubdivided(Vector3 p) {
  x = Coordinate(p.x, FoliageGlobals::CELL_SUBDIVIDED_SIZE);
  y = Coordinate(p.y, FoliageGlobals::CELL_SUBDIVIDED_SIZE);
  z = Coordinate(p.z, FoliageGlobals::CELL_SUBDIVIDED_SIZE);
}

Vector3 FoliageCell::GetCenter() const {
  constexpr float s = FoliageGlobals::CELL_SIZE, h = FoliageGlobals::CELL_SIZE_HALF;
  // The coordinate marks the cell's low corner, so half an edge is added: cell -1 is centred at -s
  // + h.
  return {x * s + h, y * s + h, z * s + h};
}

Vector3 FoliageCell::GetCenterSubdivided() const {
  constexpr float s = FoliageGlobals::CELL_SUBDIVIDED_SIZE, h = FoliageGlobals::CELL_SUBDIVIDED_SIZE_HALF;
  return {x * s + h, y * s + h, z * s + h};
}

Bounds FoliageCell::GetBounds() const { return Bounds(GetCenter(), FoliageGlobals::CELL_SIZE3); }

Bounds FoliageCell::GetBoundsSubdivided() const {
  return Bounds(GetCenterSubdivided(), FoliageGlobals::CELL_SUBDIVIDED_SIZE3);
}

std::string FoliageCell::ToString() const {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

// Going through the cell gives all positions inside it the same hash.
std::int32_t FoliageCell::MakeHash(Vector3 position) { return FoliageCell(position, false).GetHashCode(); }

std::int32_t FoliageCell::MakeHashSubdivided(Vector3 position) { return FoliageCell(position, true).GetHashCode(); }

}  // namespace Thornvale
