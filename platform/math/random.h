#pragma once
#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Thornvale {

// Seeded pseudo-random numbers (xoshiro128**). The static functions use one shared
// generator that the engine seeds at start, so headless runs repeat for a given seed.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed);
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  float Value();                          // [0, 1]
  int Range(int minInclusive, int maxExclusive);  // [min, max); min when max <= min
  float Range(float minInclusive, float maxInclusive);  // [min, max]
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
  Vector2 InsideUnitCircle();
  Quaternion Rotation();

  static Random& Shared();
  static void InitState(std::uint64_t seed) { Shared().Seed(seed); }
  static float value() { return Shared().Value(); }
  static int RangeInt(int lo, int hi) { return Shared().Range(lo, hi); }
  static float RangeFloat(float lo, float hi) { return Shared().Range(lo, hi); }
  static Vector3 insideUnitSphere() { return Shared().InsideUnitSphere(); }
  static Vector3 onUnitSphere() { return Shared().OnUnitSphere(); }
  static Vector2 insideUnitCircle() { return Shared().InsideUnitCircle(); }
  static Quaternion rotation() { return Shared().Rotation(); }

 private:
  std::uint32_t m_State[4];
};

}  // namespace Thornvale
