/*
 * Loads a foliage file, runs the walk benchmark over it and prints the totals and timings as one
 * JSON line. The load result is checked first, so on failure nothing is measured and the reason
 * goes to stderr.
 */
#include "game/foliage_bench_command.h"

#include <cinttypes>
#include <cstdio>

#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_data_serializer.h"
#include "foliage/foliage_log.h"
#include "foliage/foliage_walk_bench.h"
#include "game/options.h"

namespace Thornvale {

int RunFoliageBenchCommand(const Options& options) {
  FoliageDataRuntime data;
  const auto result = FoliageDataSerializer::LoadRuntimeFromPath(options.foliageBench, data);
  if (!result.ok()) {
    std::fprintf(stderr, "thornvale: %s: %s\n", options.foliageBench.c_str(), result.message.c_str());
    return 1;
  }
  FoliageLog::DEBUG_LEVEL = FoliageLog::DEBUG_WARNING;
  const auto types = FoliageWalkBench::StandInTypes(data);
  // 240 frames: four seconds of play at 60 frames a second round the path.
  const FoliageWalkBench::Result r = FoliageWalkBench::Measure(data, types, 240);
  // PRId64 supplies the right printf length for 64-bit integers on each platform. The draw calls
  // are a mean, 2400 over 240 frames giving 10.0, and zero frames give 0.0 instead of a division
  // by zero.
  std::printf("{\"frames\": %" PRId64 ", \"instances_tested\": %" PRId64 ", \"matrices_written\": %" PRId64
              ", \"ns_per_instance_tested\": %.3f, \"ns_per_matrix_written\": %.3f, \"loop_ns_per_matrix\": %.3f"
              ", \"draw_calls_per_frame\": %.1f}\n",
              r.frames, r.instancesTested, r.matricesWritten, r.nsPerInstanceTested, r.nsPerMatrixWritten,
              r.loopNsPerMatrix, r.frames ? static_cast<double>(r.drawCalls) / static_cast<double>(r.frames) : 0.0);
  return 0;
}

}  // namespace Thornvale
