/*
 * Loads a foliage file and prints its number of cells, subdivided cells, trees and grass as one
 * JSON line; a failed load prints the loader's message to stderr and answers 1 before the counts
 * are read.
 */
#include "game/foliage_info_command.h"

#include <cinttypes>
#include <cstdio>

#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_data_serializer.h"
#include "game/options.h"

namespace Thornvale {

int RunFoliageInfoCommand(const Options& options) {
  FoliageDataRuntime data;
  const auto result = FoliageDataSerializer::LoadRuntimeFromPath(options.foliageInfo, data);
  if (!result.ok()) {
    std::fprintf(stderr, "thornvale: %s: %s\n", options.foliageInfo.c_str(), result.message.c_str());
    return 1;
  }
  std::printf("{\"cells\": %zu, \"subcells\": %" PRId64 ", \"trees\": %" PRId64 ", \"grass\": %" PRId64 "}\n",
              data.m_FoliageData.size(), data.SubdividedCellCount(), data.TreeCount(), data.GrassCount());
  return 0;
}

}  // namespace Thornvale
