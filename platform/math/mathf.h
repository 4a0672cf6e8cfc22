/*
 * Stateless scalar maths for clamping, blending, stepping, wrapping and rounding. Lerp,
 * InverseLerp and Repeat pass through Clamp, which keeps a fraction in 0..1 or a wrapped value in
 * its range, and PingPong folds what Repeat returns. Divisors are the caller's concern except in
 * InverseLerp, which handles equal ends itself.
 */
#pragma once
// Scalar helpers gameplay code speaks in.
#include <algorithm>
#include <cmath>
#include <limits>

namespace Thornvale {

struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.f;
  static constexpr float Rad2Deg = 180.f / PI;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  // The smallest positive float: the tolerance Approximately scales from.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  template <class T>
  static constexpr T Clamp(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Works with a above b too: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
  // Returning target itself once it is within reach prevents overshoot: 0 towards 10 by 3 goes 3,
  // 6, 9, 10.
  static float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  // The tolerance grows with the larger magnitude, about 0.001 near 1000. The Epsilon floor lets 0
  // equal 0 under the strict comparison.
  static bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
  }
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = Infinity);
  static float SmoothStep(float from, float to, float t);
  // floor wraps negatives upwards: Repeat(-1, 5) is -1 + 5 = 4.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
  // With length 3, t = 4 stays 4 in the 6-long cycle and folds back to 2.
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
  }
  static float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
  // Rounds halves to the nearest even integer (2.5 -> 2, 3.5 -> 4).
  static float Round(float v) { return std::nearbyint(v); }
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  // Smooth 2D gradient noise in 0..1, repeatable for the same inputs.
  static float PerlinNoise(float x, float y);
};

}  // namespace Thornvale
