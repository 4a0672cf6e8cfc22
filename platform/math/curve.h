#pragma once
// A curve through keys (time, value), read at any time in between.
//
// Interpolation is cubic Hermite. A key's tangents are automatic unless it is given its own:
// an inner key takes the slope between its two neighbours, (v[i+1] - v[i-1]) / (t[i+1] - t[i-1]);
// the first and last keys take the slope of the straight line to their one neighbour. So a curve of
// two keys is a straight line, and a curve of keys on one line stays on that line. Before the
// first key and after the last the curve holds the end values. No keys read as 0.
#include <initializer_list>
#include <optional>
#include <vector>

namespace Thornvale {

struct Keyframe {
  float time = 0;
  float value = 0;
  // Slopes (value per unit of time) arriving at and leaving the key; automatic when unset.
  std::optional<float> inTangent;
  std::optional<float> outTangent;

  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return {{t0, v0}, {t1, v1}}; }
  static AnimationCurve Constant(float t0, float t1, float v) { return {{t0, v, 0, 0}, {t1, v, 0, 0}}; }
  // Flat at both ends: a smooth step from v0 to v1.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1) { return {{t0, v0, 0, 0}, {t1, v1, 0, 0}}; }

  float Evaluate(float time) const;

  // Keeps the keys sorted by time; a key at the time of an existing one replaces it. Returns its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
  void RemoveKey(int index);
  const std::vector<Keyframe>& keys() const { return m_Keys; }
  int length() const { return static_cast<int>(m_Keys.size()); }

  // The tangents used for key `index` after the automatic rule: {in, out}.
  float InTangent(int index) const;
  float OutTangent(int index) const;

 private:
  float AutoTangent(int index) const;
  void Sort();

  std::vector<Keyframe> m_Keys;
};

}  // namespace Thornvale
