#pragma once
// The one entry point that writes the whole game to the store: every part of the game that owns
// saved state (the inventory, the player's position, later the stations, boxes and buildings)
// adds a writer with its owner, and `SaveAll` runs the live writers in the order they were added,
// then flushes the store once, so a save is a single transaction: wholly old or wholly new.
#include <string>

#include "core/message.h"

namespace Thornvale {

class GameSave {
 public:
  // Writers only set keys; they never flush. A writer drops out when its owner is destroyed.
  static Message<>& Writers() { return s_Writers; }

  // Runs every writer and flushes. `reason` ("quit", "focus", "pause", "autosave", "level",
  // "death"...) is logged at debug level. Returns whether the store reached disk.
  static bool SaveAll(const std::string& reason);

  // Saves that have reached disk since start (shown by the report).
  static int SaveCount() { return s_SaveCount; }

 private:
  static inline Message<> s_Writers;
  static inline int s_SaveCount = 0;
};

}  // namespace Thornvale
