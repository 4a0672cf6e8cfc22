/*
 * Translates between achievement kinds and their text names through one table indexed by the
 * enum's value.
 */
#include "core/level_events.h"

#include <iterator>

namespace Thornvale {

namespace {
// Must keep the order of Kind: Chop is 2, so entry 2 is "chop".
constexpr const char* kNames[] = {"gather", "pickup", "chop", "mine", "equip", "consume", "craft", "build", "reach"};
}

const char* LevelEvents::KindName(Kind kind) {
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kNames) ? kNames[i] : "?";
}

bool LevelEvents::KindFromName(const std::string& name, Kind& kind) {
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) {
      kind = static_cast<Kind>(i);
      return true;
    }
  return false;
}

}  // namespace Thornvale
