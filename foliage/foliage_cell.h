#pragma once
// Integer coordinate of a foliage cell (edge 100) or of a subdivided cell (edge 20), and the one
// 32-bit hash under which every container stores its cells.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/math/geometry.h"
#include "platform/math/vector.h"

namespace Thornvale {

// Receives one cell hash per visited cell.
using FoliageIterationAction = std::function<void(std::int32_t)>;

struct FoliageCell {
  static constexpr std::int32_t prime1 = 179425889;
  static constexpr std::int32_t prime2 = 373587157;
  static constexpr std::int32_t prime3 = 79425917;

  std::int32_t x = 0, y = 0, z = 0;

  constexpr FoliageCell() = default;
  constexpr FoliageCell(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
  FoliageCell(Vector3 position, bool subdivided);

  void Set(Vector3 position);
  void SetSubdivided(Vector3 position);

  Vector3 GetCenter() const;
  Vector3 GetCenterSubdivided() const;
  Bounds GetBounds() const;
  Bounds GetBoundsSubdivided() const;

  std::int32_t GetHashCode() const { return MakeHash(x, y, z); }
  bool Equals(const FoliageCell& other) const { return x == other.x && y == other.y && z == other.z; }
  bool operator==(const FoliageCell& other) const { return Equals(other); }
  std::string ToString() const;

  // x·prime1 + y·prime2 + z·prime3 with 32-bit wrap-around; cells whose hashes collide share an
  // entry, which every container accepts.
  static constexpr std::int32_t MakeHash(std::int32_t x, std::int32_t y, std::int32_t z) {
    const std::uint32_t h = static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(prime1) +
                            static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(prime2) +
                            static_cast<std::uint32_t>(z) * static_cast<std::uint32_t>(prime3);
    return static_cast<std::int32_t>(h);
  }
  static std::int32_t MakeHash(Vector3 position);
  static std::int32_t MakeHashSubdivided(Vector3 position);

  // Every cell from the cell of `min` to the cell of `max`, bounds included, x outermost and z
  // innermost.
  template <class Action>
  static void IterateMinMax(Vector3 min, Vector3 max, bool subdivided, Action&& action) {
    const FoliageCell lo(min, subdivided), hi(max, subdivided);
    IterateRange(lo, hi, action);
  }
  // The (2·depth + 1)³ cells around `cell`.
  template <class Action>
  static void IterateNeighboring(const FoliageCell& cell, int depth, Action&& action) {
    const FoliageCell lo(cell.x - depth, cell.y - depth, cell.z - depth);
    const FoliageCell hi(cell.x + depth, cell.y + depth, cell.z + depth);
    IterateRange(lo, hi, action);
  }

  // Cell coordinate of one axis: floor(p / edge). Values beyond the 32-bit range (or not a number)
  // saturate instead of being undefined, so a stray position cannot crash a lookup.
  static std::int32_t Coordinate(float p, float edge);

 private:
  template <class Action>
  static void IterateRange(const FoliageCell& lo, const FoliageCell& hi, Action& action) {
    // 64-bit counters: a range ending at the largest coordinate must still stop.
    for (std::int64_t ix = lo.x; ix <= hi.x; ++ix)
      for (std::int64_t iy = lo.y; iy <= hi.y; ++iy)
        for (std::int64_t iz = lo.z; iz <= hi.z; ++iz)
          action(MakeHash(static_cast<std::int32_t>(ix), static_cast<std::int32_t>(iy), static_cast<std::int32_t>(iz)));
  }
};

}  // namespace Thornvale
