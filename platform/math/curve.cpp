/*
 * Keeps keys in strictly rising time order and reads a smooth value between them. The constructors
 * sort and AddKey inserts in place; Evaluate relies on that order for its binary search and for
 * dividing by the time between two keys.
 */
#include "platform/math/curve.h"

#include <algorithm>
#include <cmath>

namespace Thornvale {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : m_Keys(keys) { Sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) { Sort(); }

void AnimationCurve::Sort() {
  std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // Two keys at one time would make a zero-length segment; the later one wins.
  for (size_t i = m_Keys.size(); i-- > 1;)
    if (m_Keys[i].time == m_Keys[i - 1].time) m_Keys.erase(m_Keys.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

int AnimationCurve::AddKey(Keyframe key) {
  auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != m_Keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = m_Keys.insert(it, key);
  }
  return static_cast<int>(it - m_Keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) m_Keys.erase(m_Keys.begin() + index);
}

float AnimationCurve::AutoTangent(int i) const {
  const int n = length();
  if (n < 2) return 0;
  // At either end the missing neighbour is replaced by the key itself. Keys (0,0), (1,2), (3,3)
  // give slopes 2, 1 and 0.5.
  const int lo = std::max(i - 1, 0), hi = std::min(i + 1, n - 1);
  const float dt = m_Keys[hi].time - m_Keys[lo].time;
  return dt > 0 ? (m_Keys[hi].value - m_Keys[lo].value) / dt : 0.f;
}

float AnimationCurve::InTangent(int i) const {
  if (i < 0 || i >= length()) return 0;
  return m_Keys[i].inTangent ? *m_Keys[i].inTangent : AutoTangent(i);
}

float AnimationCurve::OutTangent(int i) const {
  if (i < 0 || i >= length()) return 0;
  return m_Keys[i].outTangent ? *m_Keys[i].outTangent : AutoTangent(i);
}

float AnimationCurve::Evaluate(float time) const {
  const int n = length();
  if (n == 0) return 0;
  // NaN must leave here: it compares false with every key time, so the search below would return
  // end().
  if (std::isnan(time) || time <= m_Keys.front().time) return m_Keys.front().value;
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  // The time now lies strictly between the first and last key, so both indices are valid and dt is
  // above 0.
  const int i1 = static_cast<int>(it - m_Keys.begin());
  const int i0 = i1 - 1;
  const Keyframe& a = m_Keys[i0];
  const Keyframe& b = m_Keys[i1];
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the 0..1 segment.
  return h00 * a.value + h10 * dt * OutTangent(i0) + h01 * b.value + h11 * dt * InTangent(i1);
}

}  // namespace Thornvale
