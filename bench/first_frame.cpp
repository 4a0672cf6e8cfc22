// What the first gameplay frame's set-up costs, each against a yardstick measured in the same run:
//   TerrainChunks: the 16 chunk meshes of the gameplay terrain (positions, normals from the grid,
//     layer weights, indices, bounds), against the terrain's own interpolated normal taken at
//     every vertex alone (what making the normals cost before);
//   NavKey: the key a cached navigation mesh is found by, from the colliders' shapes, against
//     collecting the triangles and hashing them (what finding it cost before);
//   CreatureBodies: the three creature bodies read from the content cache, against making them
//     (by the real clock: the read waits on the disk).
#include <filesystem>
#include <memory>
#include <string>

#include "bench/ratio.h"
#include "game/content/creature_models.h"
#include "game/content/world_content.h"
#include "platform/data/content_cache.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/nav/nav_geometry.h"
#include "platform/physics/collider.h"
#include "platform/render/terrain.h"
#include "platform/render/terrain_renderer.h"
#include "platform/scene/scene.h"

using namespace Thornvale;

namespace {

// The gameplay world with its terrain solid, as the scene's navigation surface finds it.
struct World {
  Engine engine;
  std::shared_ptr<TerrainData> data;
  World() {
    Log::SetMinimumLevel(LogLevel::Error);
    Content::World w = Content::BuildWorld(engine.scene());
    data = w.data;
    w.terrainObject->AddComponent<TerrainCollider>()->SetTerrainData(Content::HeightsOf(*w.data));
  }
  static World& Get() {
    static World world;
    return world;
  }
};

void BM_TerrainChunks_Baseline(benchmark::State& state) {
  const TerrainData& d = *World::Get().data;
  const int quads = d.heightmapResolution() - 1;
  for (auto _ : state)
    for (int z = 0; z <= quads; ++z)
      for (int x = 0; x <= quads; ++x)
        benchmark::DoNotOptimize(d.GetInterpolatedNormal(static_cast<float>(x) / quads, static_cast<float>(z) / quads));
}
BENCHMARK(BM_TerrainChunks_Baseline)->Name("TerrainChunks/baseline")->Unit(benchmark::kMicrosecond);

void BM_TerrainChunks_Meshes(benchmark::State& state) {
  const TerrainData& d = *World::Get().data;
  for (auto _ : state) benchmark::DoNotOptimize(TerrainRenderer::BuildChunkMeshes(d));
}
BENCHMARK(BM_TerrainChunks_Meshes)->Name("TerrainChunks/meshes")->Unit(benchmark::kMicrosecond);

void BM_NavKey_Baseline(benchmark::State& state) {
  const Scene& scene = World::Get().engine.scene();
  for (auto _ : state) benchmark::DoNotOptimize(NavGeometry::Collect(scene).Hash());
}
BENCHMARK(BM_NavKey_Baseline)->Name("NavKey/baseline")->Unit(benchmark::kMicrosecond);

void BM_NavKey_Shapes(benchmark::State& state) {
  const Scene& scene = World::Get().engine.scene();
  for (auto _ : state) benchmark::DoNotOptimize(NavGeometry::Key(scene));
}
BENCHMARK(BM_NavKey_Shapes)->Name("NavKey/shapes")->Unit(benchmark::kMicrosecond);

// Each round gives every kind a creature, so every body is made or read once a round.
void Bodies(benchmark::State& state, bool cached) {
  Scene& scene = World::Get().engine.scene();
  const std::string folder = (std::filesystem::temp_directory_path() / "thornvale-bench-bodies").string();
  std::filesystem::remove_all(folder);
  ContentCache::SetFolder(folder);
  for (auto _ : state) {
    if (!cached) {
      // What the last round kept is thrown away, so every body is made again.
      state.PauseTiming();
      std::filesystem::remove_all(folder);
      state.ResumeTiming();
    }
    Content::ForgetCreatureBodies();
    // Making and removing the creature's objects is in both cases alike.
    for (std::string_view kind : Content::kCreatureKinds) {
      GameObject* go = scene.CreateGameObject("Creature");
      Content::BuildCreatureVisual(*go, kind);
      scene.DestroyImmediate(go);
    }
  }
  Content::ForgetCreatureBodies();
  ContentCache::SetFolder({});
  std::filesystem::remove_all(folder);
}
void BM_CreatureBodies_Baseline(benchmark::State& state) { Bodies(state, false); }
BENCHMARK(BM_CreatureBodies_Baseline)->Name("CreatureBodies/baseline")->Unit(benchmark::kMicrosecond)->UseRealTime();
void BM_CreatureBodies_Cached(benchmark::State& state) { Bodies(state, true); }
BENCHMARK(BM_CreatureBodies_Cached)->Name("CreatureBodies/cached")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

THORNVALE_BENCH_MAIN()
