#pragma once
// Colours over time: keys (time, colour) blended linearly; before the first key and after the
// last the end colours hold. No keys read as white.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/math/color.h"

namespace Thornvale {

struct GradientKey {
  float time = 0;
  Color color = Color::white();
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::initializer_list<GradientKey> keys) : m_Keys(keys) {
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  }

  Color Evaluate(float t) const {
    if (m_Keys.empty()) return Color::white();
    if (t <= m_Keys.front().time) return m_Keys.front().color;
    if (t >= m_Keys.back().time) return m_Keys.back().color;
    for (size_t i = 1; i < m_Keys.size(); ++i) {
      const GradientKey& b = m_Keys[i];
      if (t > b.time) continue;
      const GradientKey& a = m_Keys[i - 1];
      const float span = b.time - a.time;
      return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.f);
    }
    return m_Keys.back().color;
  }
  const std::vector<GradientKey>& keys() const { return m_Keys; }

 private:
  std::vector<GradientKey> m_Keys;
};

}  // namespace Thornvale
