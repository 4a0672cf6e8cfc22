// The foliage renderer's walk, headless, on a reference scene of 200 m × 200 m with a pine every
// 4 m (2,500) and 1, 4 or 16 grass clumps per square metre: per frame it culls the cells,
// sub-cells and trees around a camera going round the scene, picks each tree's level, fills the
// batches and queues the draws. The baseline of each density is the memory-bandwidth floor: a
// plain loop writing as many matrices as that walk writes. Every case reports nanoseconds per
// instance tested and per matrix written, and heap allocations per frame (counted by the
// replaced global allocator of bench/counting_allocator.h).
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "bench/counting_allocator.h"
#include "bench/ratio.h"
#include "foliage/foliage_log.h"
#include "foliage/foliage_walk_bench.h"
#include "platform/log/log.h"
#include "platform/render/graphics_queue.h"

using namespace Thornvale;

namespace {

constexpr int kPathFrames = 120;

struct Scene {
  FoliageDataRuntime data;
  std::vector<std::shared_ptr<FoliageType>> types;
  Bounds extent;
  // Per frame of the path, on average.
  double instancesTested = 0, matricesWritten = 0;
};

Scene& SceneOf(int grassPerSquareMetre) {
  static std::map<int, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[grassPerSquareMetre];
  if (!s) {
    Log::SetTerminalEnabled(false);
    FoliageLog::DEBUG_LEVEL = FoliageLog::DEBUG_WARNING;
    s = std::make_unique<Scene>();
    s->data = FoliageWalkBench::ReferenceScene(200, 4, static_cast<float>(grassPerSquareMetre));
    s->types = FoliageWalkBench::StandInTypes(s->data);
    s->extent = FoliageWalkBench::Extent(s->data);
    FoliageRenderer renderer;
    renderer.m_Settings.m_AllowDrawInstancedIndirect = false;
    renderer.InitRenderer(nullptr, &s->data, s->types);
    for (int f = 0; f < kPathFrames; ++f) {
      FoliageWalkBench::WalkFrame(renderer, s->extent, f, kPathFrames);
      const FoliageRendererStats& st = renderer.stats();
      s->instancesTested += static_cast<double>(st.m_TreesTested + st.m_GrassInstanced);
      s->matricesWritten += static_cast<double>(2 * (st.m_TreesDrawn + st.m_TreesShadowOnly) + st.m_GrassInstanced);
    }
    s->instancesTested /= kPathFrames;
    s->matricesWritten /= kPathFrames;
  }
  return *s;
}

void Report(benchmark::State& state, const Scene& s, long long allocations, long long frames) {
  using C = benchmark::Counter;
  state.counters["ns/instance_tested"] = C(s.instancesTested, C::kIsIterationInvariantRate | C::kInvert);
  state.counters["ns/matrix_written"] = C(s.matricesWritten, C::kIsIterationInvariantRate | C::kInvert);
  state.counters["instances/frame"] = s.instancesTested;
  state.counters["matrices/frame"] = s.matricesWritten;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
}

void Walk(benchmark::State& state, int density) {
  Scene& s = SceneOf(density);
  FoliageRenderer renderer;
  renderer.m_Settings.m_AllowDrawInstancedIndirect = false;
  renderer.InitRenderer(nullptr, &s.data, s.types);
  // One lap first: every buffer and the draw queue reach their steady size.
  for (int f = 0; f < kPathFrames; ++f) FoliageWalkBench::WalkFrame(renderer, s.extent, f, kPathFrames);
  long long frames = 0;
  const long long before = BenchAllocations::Count();
  for (auto _ : state) {
    FoliageWalkBench::WalkFrame(renderer, s.extent, static_cast<int>(frames % kPathFrames), kPathFrames);
    ++frames;
  }
  Report(state, s, BenchAllocations::Count() - before, frames);
  GraphicsQueue::Get().Clear();
}

// The floor: as many matrices written per iteration as the walk writes per frame, copied from
// the trees' own matrices in batch-sized pieces.
void Floor(benchmark::State& state, int density) {
  Scene& s = SceneOf(density);
  std::vector<const Matrix4x4*> source;
  for (const auto& [hash, cell] : s.data.m_FoliageData)
    for (const auto& pair : cell.m_TypeHashLocationsRuntime)
      for (const FoliageInstance& t : pair.Value.m_EditTime) source.push_back(&t.m_Matrix);
  std::vector<Matrix4x4> out(static_cast<size_t>(s.matricesWritten) + 1);
  const size_t perFrame = static_cast<size_t>(s.matricesWritten);
  size_t at = 0;
  long long frames = 0;
  const long long before = BenchAllocations::Count();
  for (auto _ : state) {
    for (size_t i = 0; i < perFrame; ++i) {
      std::memcpy(&out[i], source[at], sizeof(Matrix4x4));
      if (++at == source.size()) at = 0;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    ++frames;
  }
  Report(state, s, BenchAllocations::Count() - before, frames);
}

}  // namespace

BENCHMARK_CAPTURE(Floor, g1, 1)->Name("FoliageWalk_1_per_m2/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Walk, g1, 1)->Name("FoliageWalk_1_per_m2/walk")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Floor, g4, 4)->Name("FoliageWalk_4_per_m2/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Walk, g4, 4)->Name("FoliageWalk_4_per_m2/walk")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Floor, g16, 16)->Name("FoliageWalk_16_per_m2/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Walk, g16, 16)->Name("FoliageWalk_16_per_m2/walk")->Unit(benchmark::kMicrosecond);

THORNVALE_BENCH_MAIN();
