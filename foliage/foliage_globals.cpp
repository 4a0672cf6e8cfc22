/*
 * Caps view distances by whether a foliage type counts as a tree, and forwards foliage messages to
 * the platform log, all but SecureLog's filtered by DEBUG_LEVEL.
 */
#include "foliage/foliage_globals.h"

#include <string>

#include "foliage/foliage_log.h"
#include "platform/log/log.h"

namespace Thornvale {

bool FoliageGlobals::IsTreeType(EFoliageType type) {
  return type == EFoliageType::SPEEDTREE_TREE || type == EFoliageType::SPEEDTREE_TREE_BILLBOARD ||
         type == EFoliageType::OTHER_TREE;
}

float FoliageGlobals::GetMaxDistance(EFoliageType type) {
  return IsTreeType(type) ? FOLIAGE_MAX_TREE_DISTANCE : FOLIAGE_MAX_GRASS_DISTANCE;
}

// The result lies between 0 and the type's limit: 750 stays 750 for a tree but becomes 500 for
// grass.
float FoliageGlobals::ClampDistance(EFoliageType type, float maxViewDistance) {
  if (maxViewDistance < 0) return 0;
  const float limit = GetMaxDistance(type);
  // A NaN distance fails both comparisons and so comes out as the limit.
  return maxViewDistance < limit ? maxViewDistance : limit;
}

void FoliageGlobals::Config() {
  FoliageLog::w(
      "Remove this config if you don't  want any foliage logs and delete the 'DEBUG_MODE_FOLIAGE' define "
      "from the build settings or set 'DEBUG_LEVEL' to 0!");
}

void FoliageLog::i(std::string_view text) {
  // Informational text goes out at the platform log's Debug level, like d(); only the threshold
  // differs.
  if (DEBUG_LEVEL >= DEBUG_INFO) Log::Debug(text);
}
void FoliageLog::d(std::string_view text) {
  if (DEBUG_LEVEL >= DEBUG_DEBUG) Log::Debug(text);
}
void FoliageLog::w(std::string_view text) {
  if (DEBUG_LEVEL >= DEBUG_WARNING) Log::Warning(text);
}
void FoliageLog::e(std::string_view text) {
  if (DEBUG_LEVEL >= DEBUG_ERROR) Log::Error(text);
}
// Skips the DEBUG_LEVEL test, so lowering that level does not silence these lines.
void FoliageLog::SecureLog(std::string_view text) {
  std::string line = "[SECURE LOG]: ";
  line += text;
  Log::Info(line);
}

}  // namespace Thornvale
