#pragma once
// A set of boolean facts by name. Facts keep the order they were first added in, so plans and
// reports come out the same on every run.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Thornvale {

class StateData {
 public:
  using Pair = std::pair<std::string, bool>;

  // Inserts a new fact; a key already present is left alone and answers false.
  bool Add(std::string key, bool value);
  void Clear() { m_Dictionary.clear(); }
  std::optional<bool> Get(std::string_view key) const;
  bool Contains(std::string_view key) const { return Get(key).has_value(); }
  // True when every fact of `facts` has the same value here (a missing fact holds nothing).
  bool Holds(const StateData& facts) const;
  bool empty() const { return m_Dictionary.empty(); }
  std::size_t size() const { return m_Dictionary.size(); }
  const std::vector<Pair>& Pairs() const { return m_Dictionary; }
  auto begin() const { return m_Dictionary.begin(); }
  auto end() const { return m_Dictionary.end(); }

  // data[key] = value, inserting or replacing.
  static void OverrideValue(const std::string& key, bool value, StateData& data);
  static void OverrideValue(const Pair& pair, StateData& data) { OverrideValue(pair.first, pair.second, data); }
  static void OverrideValues(const StateData& overrider, StateData& data);

  bool operator==(const StateData&) const = default;

 private:
  std::vector<Pair> m_Dictionary;
};

}  // namespace Thornvale
