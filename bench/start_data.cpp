// The data a warm start reads, each against the way it was read before: the item file through
// the quick JSON reader against the full parser alone (a leading comment makes the quick reader
// hand the document over), and the terrain's sixteen chunk meshes read from the content cache
// against building them from the heights.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/ratio.h"
#include "game/content/mesh_cache.h"
#include "game/content/world_content.h"
#include "platform/data/content_cache.h"
#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/render/terrain_renderer.h"

using namespace Thornvale;

namespace {

const std::string& ItemsText() {
  static const std::string text = [] {
    std::ifstream in(Paths::DataAsset("items.json"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

void Parse(benchmark::State& state, const std::string& text) {
  std::string error;
  for (auto _ : state) {
    auto doc = JsonValue::Parse(text, error);
    if (!doc) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ItemsJson_Baseline(benchmark::State& state) { Parse(state, "/**/" + ItemsText()); }
void BM_ItemsJson_Quick(benchmark::State& state) { Parse(state, ItemsText()); }
BENCHMARK(BM_ItemsJson_Baseline)->Name("ItemsJson/baseline");
BENCHMARK(BM_ItemsJson_Quick)->Name("ItemsJson/quick");

// A cache folder of the benchmark's own, removed when it ends.
struct BenchCache {
  BenchCache() { ContentCache::SetFolder(folder.string()); }
  ~BenchCache() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("thornvale-bench-start-" + std::to_string(::getpid()));
};

// The gameplay world's terrain, made once.
const TerrainData& WorldTerrain() {
  static BenchCache cache;
  static const std::shared_ptr<TerrainData> data = Content::GenerateTerrain({});
  return *data;
}

void BM_TerrainChunks_Baseline(benchmark::State& state) {
  const TerrainData& data = WorldTerrain();
  for (auto _ : state) benchmark::DoNotOptimize(TerrainRenderer::BuildChunkMeshes(data));
}
void BM_TerrainChunks_Cached(benchmark::State& state) {
  const TerrainData& data = WorldTerrain();
  const std::size_t count = TerrainRenderer::ChunkCount(data);
  auto build = [&] { return TerrainRenderer::BuildChunkMeshes(data); };
  Content::CachedMeshes("terrain-chunks", 1, count, build);  // stored once; read from here on
  const int builtBefore = ContentCache::stats().stores;
  for (auto _ : state) benchmark::DoNotOptimize(Content::CachedMeshes("terrain-chunks", 1, count, build));
  if (ContentCache::stats().stores != builtBefore) state.SkipWithError("the chunk meshes were built, not read");
}
BENCHMARK(BM_TerrainChunks_Baseline)->Name("TerrainChunks/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainChunks_Cached)->Name("TerrainChunks/cached")->Unit(benchmark::kMicrosecond);

}  // namespace

THORNVALE_BENCH_MAIN()
