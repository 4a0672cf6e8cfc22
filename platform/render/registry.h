#pragma once
// Live lists of render components (enabled and active), kept by their OnEnable / OnDisable so the
// renderer walks only what can draw.
#include <algorithm>
#include <vector>

namespace Thornvale {

template <class T>
class RenderRegistry {
 public:
  static void Add(T* item) {
    if (std::find(s_Items.begin(), s_Items.end(), item) == s_Items.end()) s_Items.push_back(item);
  }
  static void Remove(T* item) { std::erase(s_Items, item); }
  static const std::vector<T*>& items() { return s_Items; }

 private:
  static inline std::vector<T*> s_Items;
};

}  // namespace Thornvale
