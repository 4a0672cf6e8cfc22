// Loading a scene's foliage file (a million grass clumps and 5,000 trees, the size of the
// gameplay world's) into the runtime container, against a raw read of the same file: the load
// should reach at least half the speed of just reading the bytes.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "foliage/foliage_data.h"
#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_data_serializer.h"
#include "platform/log/log.h"
#include "platform/math/random.h"

using namespace Thornvale;

namespace {

// Memory-backed when the machine has it: both sides then read from memory, as they do from the
// page cache once a file has been read once.
std::string ReferencePath() {
  namespace fs = std::filesystem;
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  return (base / ("thornvale_bench_foliage_" + std::to_string(::getpid()))).string();
}

const std::string& ReferenceFile() {
  static const std::string path = [] {
    const std::string p = ReferencePath();
    Random random(11);
    FoliageData data;
    for (int i = 0; i < 5000; ++i) {
      FoliageInstance tree;
      tree.m_Position = {random.Range(-200.f, 200.f), random.Range(0.f, 40.f), random.Range(-200.f, 200.f)};
      tree.m_Rotation = Quaternion::Euler(0, random.Range(0.f, 360.f), 0);
      tree.m_Scale = Vector3::one() * random.Range(0.8f, 1.3f);
      tree.m_Bounds = Bounds(tree.m_Position + Vector3{0, 4.5f, 0}, {5, 9, 5});
      tree.m_UniqueId = Guid::NewGuid();
      data.AddInstance(1, tree, false);
    }
    for (int i = 0; i < 1000000; ++i) {
      FoliageInstance grass;
      grass.m_Position = {random.Range(-200.f, 200.f), random.Range(0.f, 40.f), random.Range(-200.f, 200.f)};
      grass.m_Rotation = Quaternion::Euler(0, random.Range(0.f, 360.f), 0);
      grass.m_Scale = Vector3::one() * random.Range(0.7f, 1.3f);
      data.AddInstance(2, grass, true);
    }
    if (!FoliageDataSerializer::SaveToPath(p, data)) std::fprintf(stderr, "could not write %s\n", p.c_str());
    std::atexit([] { std::filesystem::remove(ReferencePath()); });
    return p;
  }();
  return path;
}

void BM_FoliageLoad_RawRead(benchmark::State& state) {
  const std::string& path = ReferenceFile();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A fresh buffer each time, not cleared first: what the loader itself reads into.
    const std::size_t size = std::filesystem::file_size(path);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    const std::size_t got = std::fread(bytes.get(), 1, size, f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(bytes.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_FoliageLoad_RawRead)->Name("foliage_load/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FoliageLoad_Runtime(benchmark::State& state) {
  const std::string& path = ReferenceFile();
  std::int64_t grass = 0;
  for (auto _ : state) {
    FoliageDataRuntime data;
    FoliageDataSerializer::LoadRuntimeFromPath(path, data);
    grass = data.GrassCount();
    benchmark::DoNotOptimize(grass);
  }
  if (grass != 1000000) state.SkipWithError("the reference file did not load whole");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_FoliageLoad_Runtime)->Name("foliage_load/runtime")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FoliageLoad_EditTime(benchmark::State& state) {
  const std::string& path = ReferenceFile();
  for (auto _ : state) {
    FoliageData data;
    FoliageDataSerializer::LoadEditTimeFromPath(path, data);
    benchmark::DoNotOptimize(data.m_FoliageData.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_FoliageLoad_EditTime)->Name("foliage_load/edit_time")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  Log::SetTerminalEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Thornvale::Bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
