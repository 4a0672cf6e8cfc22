/*
 * Runs the writers before the single flush, so it includes their keys, and counts only flushes
 * that succeed.
 */
#include "core/game_save.h"

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace Thornvale {

bool GameSave::SaveAll(const std::string& reason) {
  s_Writers.Send();
  const bool ok = Prefs::Save();
  if (ok) ++s_SaveCount;
  Log::Debug("Saved the game (" + reason + ")" + (ok ? "" : " - the store could not be written"));
  return ok;
}

}  // namespace Thornvale
