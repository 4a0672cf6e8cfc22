#pragma once
// Bounded caches by key: the oldest entries go first when one more would not fit. The disposable
// kind releases what it evicts (GPU buffers of indirect grass).
#include <algorithm>
#include <deque>
#include <unordered_map>

namespace Thornvale {

template <class TKey, class TValue>
class FoliageCache {
 public:
  FoliageCache(int maximumValues = 100, int evictionCount = 10)
      : m_MaximumValues(maximumValues), m_EvictionCount(evictionCount) {}

  TValue& operator[](const TKey& key) { return m_CachedData[key]; }
  int Count() const { return static_cast<int>(m_CachedData.size()); }
  bool ContainsKey(const TKey& key) const { return m_CachedData.contains(key); }
  // The value under `key`, or null.
  TValue* Find(const TKey& key) {
    auto it = m_CachedData.find(key);
    return it == m_CachedData.end() ? nullptr : &it->second;
  }

 protected:
  std::unordered_map<TKey, TValue> m_CachedData;
  std::deque<TKey> m_CachedQueue;  // keys in the order they were added
  int m_MaximumValues;
  int m_EvictionCount;
};

template <class TKey, class TValue>
class FoliageDisposableCache : public FoliageCache<TKey, TValue> {
  using Base = FoliageCache<TKey, TValue>;

 public:
  using Base::Base;
  ~FoliageDisposableCache() { Dispose(); }

  // Makes room by releasing the oldest entries, then adds the pair. `key` must not be present.
  TValue& Add(const TKey& key, TValue value) {
    if (Base::Count() + 1 > Base::m_MaximumValues) {
      const int evict = std::min(Base::Count(), Base::m_EvictionCount);
      for (int i = 0; i < evict && !Base::m_CachedQueue.empty(); ++i) {
        auto it = Base::m_CachedData.find(Base::m_CachedQueue.front());
        Base::m_CachedQueue.pop_front();
        if (it == Base::m_CachedData.end()) continue;
        it->second.Dispose();
        Base::m_CachedData.erase(it);
      }
    }
    Base::m_CachedQueue.push_back(key);
    return Base::m_CachedData.insert_or_assign(key, std::move(value)).first->second;
  }

  void Dispose() {
    if (Base::m_CachedData.empty()) return;
    for (auto& [key, value] : Base::m_CachedData) value.Dispose();
    Base::m_CachedData.clear();
    Base::m_CachedQueue.clear();
  }
};

}  // namespace Thornvale
