// The navigation mesh of the gameplay world, each against a yardstick measured in the same run:
//   NavMeshBuild: our tiled build (tiles on worker threads) of the terrain, its trees and rocks,
//     against Recast's own single pass over the same triangles with the same settings;
//   PathQueries: 1,000 paths between points 20 to 80 m apart, against 1,000 nearest-point
//     look-ups at the same points;
//   Crowd30: a whole frame of a scene with 30 agents walking between random points, against the
//     bare crowd update of those agents.
#include <memory>
#include <vector>

#include "bench/ratio.h"
#include "game/content/world_content.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"

using namespace Thornvale;

namespace {

// The gameplay world's static geometry, as the scene's surface collects it.
struct World {
  NavMeshSource source;
  NavMeshBuildSettings settings;
  NavMeshDataRef mesh;
  Vector3 centre;

  World() {
    Log::SetMinimumLevel(LogLevel::Error);
    Engine engine;
    Content::World w = Content::BuildWorld(engine.scene());
    w.terrainObject->AddComponent<TerrainCollider>()->SetTerrainData(Content::HeightsOf(*w.data));
    for (GameObject* rock : w.rocks)
      if (!rock->GetComponent<Collider>()) rock->AddComponent<SphereCollider>()->SetRadius(1.1f);
    source = NavGeometry::Collect(engine.scene());
    const Vector3 size = w.data->size(), origin = w.terrainObject->transform()->position();
    for (const TreeInstance& t : w.data->treeInstances())
      NavGeometry::AddCylinder(source, origin + Vector3{t.position.x * size.x, t.position.y * size.y, t.position.z * size.z},
                               4, 0.35f);
    centre = w.spawnPoint;
    std::string error;
    mesh = NavMesh::Build(source, settings, {}, error);
  }
  static World& Get() {
    static World world;
    return world;
  }
  // Random points on the mesh within `radius` of the centre.
  std::vector<Vector3> Points(int n, float radius, std::uint64_t seed) const {
    Random::InitState(seed);
    std::vector<Vector3> out;
    while (static_cast<int>(out.size()) < n) {
      Vector3 p = centre + Vector3{Random::RangeFloat(-radius, radius), 0, Random::RangeFloat(-radius, radius)};
      p.y = 20;
      NavMeshHit hit;
      if (NavMesh::SamplePosition(*mesh, p, hit, 40)) out.push_back(hit.position);
    }
    return out;
  }
};

void BM_NavMeshBuild_Baseline(benchmark::State& state) {
  World& w = World::Get();
  for (auto _ : state) {
    std::string error;
    NavMeshDataRef m = NavMesh::BuildSingleTile(w.source, w.settings, error);
    if (!m) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(m);
  }
  state.counters["triangles"] = static_cast<double>(w.source.indices.size() / 3);
}
BENCHMARK(BM_NavMeshBuild_Baseline)->Name("NavMeshBuild/baseline")->Unit(benchmark::kMillisecond)->UseRealTime();

void BuildTiled(benchmark::State& state, int threads) {
  World& w = World::Get();
  NavMeshBuildSettings s = w.settings;
  s.threads = threads;
  int polygons = 0;
  for (auto _ : state) {
    std::string error;
    NavMeshDataRef m = NavMesh::Build(w.source, s, {}, error);
    if (!m) state.SkipWithError(error.c_str());
    else polygons = NavMesh::polygonCount(*m);
  }
  state.counters["polygons"] = polygons;
}
void BM_NavMeshBuild_Tiled(benchmark::State& state) { BuildTiled(state, 4); }
void BM_NavMeshBuild_TiledOneThread(benchmark::State& state) { BuildTiled(state, 1); }
BENCHMARK(BM_NavMeshBuild_Tiled)->Name("NavMeshBuild/tiled")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NavMeshBuild_TiledOneThread)->Name("NavMeshBuild/tiled_one_thread")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PathQueries_Baseline(benchmark::State& state) {
  World& w = World::Get();
  const std::vector<Vector3> points = w.Points(2000, 80, 7);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      NavMeshHit hit;
      benchmark::DoNotOptimize(NavMesh::SamplePosition(*w.mesh, points[static_cast<size_t>(i)], hit, 2));
    }
  }
}
BENCHMARK(BM_PathQueries_Baseline)->Name("PathQueries/baseline")->Unit(benchmark::kMillisecond);

void BM_PathQueries_Paths(benchmark::State& state) {
  World& w = World::Get();
  const std::vector<Vector3> points = w.Points(2000, 80, 7);
  // Pairs 20 to 80 m apart, the distances a guidance line spans.
  std::vector<std::pair<Vector3, Vector3>> pairs;
  for (size_t i = 0; pairs.size() < 1000 && i + 1 < points.size(); ++i)
    for (size_t j = i + 1; j < points.size() && pairs.size() < 1000; j += 97) {
      const float d = Vector3::Distance(points[i], points[j]);
      if (d >= 20 && d <= 80) {
        pairs.emplace_back(points[i], points[j]);
        break;
      }
    }
  NavMeshPath path;
  int complete = 0;
  for (auto _ : state) {
    complete = 0;
    for (const auto& [a, b] : pairs) complete += NavMesh::CalculatePath(*w.mesh, a, b, path) && path.status == NavMeshPathStatus::PathComplete;
  }
  state.counters["pairs"] = static_cast<double>(pairs.size());
  state.counters["complete"] = complete;
}
BENCHMARK(BM_PathQueries_Paths)->Name("PathQueries/paths")->Unit(benchmark::kMillisecond);

// 30 agents heading for random points; each picks a new one when it gets there.
struct Crowd {
  Engine engine;
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> targets;
  size_t next = 0;

  Crowd() {
    World& w = World::Get();
    NavMesh::SetActive(w.mesh);
    targets = w.Points(600, 40, 11);
    for (int i = 0; i < 30; ++i) {
      GameObject* go = engine.scene().CreateGameObject("Agent");
      go->transform()->SetPosition(targets[next++]);
      auto* a = go->AddComponent<NavMeshAgent>();
      a->stoppingDistance = 0.5f;
      agents.push_back(a);
      a->SetDestination(targets[next++ % targets.size()]);
    }
    engine.RunFrames(5, 1.f / 60);
  }
  ~Crowd() { NavMesh::SetActive(nullptr); }
  void Retarget() {
    for (NavMeshAgent* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 1) a->SetDestination(targets[next++ % targets.size()]);
  }
};

void BM_Crowd30_Baseline(benchmark::State& state) {
  Crowd crowd;
  NavMeshData& mesh = *World::Get().mesh;
  for (auto _ : state) {
    NavCrowd::Update(mesh, 1.f / 60);
    crowd.Retarget();
  }
  state.counters["agents"] = NavCrowd::agentCount(mesh);
}
BENCHMARK(BM_Crowd30_Baseline)->Name("Crowd30/baseline")->Unit(benchmark::kMicrosecond);

void BM_Crowd30_Frame(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    crowd.engine.Frame(1.f / 60);
    crowd.Retarget();
  }
  float moving = 0;
  for (NavMeshAgent* a : crowd.agents) moving += a->velocity().magnitude() > 0.5f;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_Crowd30_Frame)->Name("Crowd30/frame")->Unit(benchmark::kMicrosecond);

}  // namespace

THORNVALE_BENCH_MAIN()
