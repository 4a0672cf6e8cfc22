/*
 * Linear searches over insertion-ordered pairs; a key stays unique because both inserting paths,
 * Add and OverrideValue, look for it first.
 */
#include "ai/state_data.h"

namespace Thornvale {

bool StateData::Add(std::string key, bool value) {
  if (Contains(key)) return false;
  m_Dictionary.emplace_back(std::move(key), value);
  return true;
}

std::optional<bool> StateData::Get(std::string_view key) const {
  for (const auto& [k, v] : m_Dictionary)
    if (k == key) return v;
  return std::nullopt;
}

bool StateData::Holds(const StateData& facts) const {
  // An absent key yields nullopt, which differs even from false; empty `facts` always hold.
  for (const auto& [k, v] : facts.m_Dictionary)
    if (Get(k) != v) return false;
  return true;
}

void StateData::OverrideValue(const std::string& key, bool value, StateData& data) {
  for (auto& [k, v] : data.m_Dictionary)
    if (k == key) {
      // Changed in place, so the fact keeps its position, which operator== also compares.
      v = value;
      return;
    }
  data.m_Dictionary.emplace_back(key, value);
}

void StateData::OverrideValues(const StateData& overrider, StateData& data) {
  for (const auto& pair : overrider.m_Dictionary) OverrideValue(pair, data);
}

}  // namespace Thornvale
