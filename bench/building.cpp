// Building hot paths, each against the least the same work could cost, measured in the same run:
//   Stability<n>: a frame of n placed pieces (stacks of ten on a terrain) taking their turns at
//     testing their support, against the same frame with no tests; and, for scale, every piece
//     testing in one frame;
//   Collapse300: the frame in which the foundation of a 300-piece building is destroyed and
//     everything that stands on it follows, destruction included, against the frame that
//     removes 300 unconnected pieces outright.
#include <algorithm>
#include <chrono>
#include <memory>
#include <cmath>
#include <vector>

#include "bench/ratio.h"
#include "building/building_holder.h"
#include "building/building_piece.h"
#include "core/entity_event_handler.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "player/vitals/entity_vitals.h"

using namespace Thornvale;

namespace {

constexpr float kDt = 1.f / 60;

// A 2.8 m block on its base with a probe just under it, as the foundations and walls are built.
BuildingPiece* MakePiece(Scene& scene, Vector3 at, float width = 2.8f) {
  scene.BeginBuild();
  GameObject* go = scene.CreateGameObject("Foundation_Wood(Clone)");
  go->SetLayer(LayerMask::Building);
  go->transform()->SetPosition(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetCenter({0, 0.5f, 0});
  box->SetSize({width, 1, 2.8f});
  go->AddComponent<EntityEventHandler>();
  go->AddComponent<PieceVitals>();
  go->AddComponent<PieceDeathHandler>();
  auto* piece = go->AddComponent<BuildingPiece>();
  piece->m_StabilityCheckMask =
      LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building) | LayerMask::Of(LayerMask::Terrain);
  piece->m_StabilityBoxes = {{{0, 0, 0}, {width - 0.2f, 0.3f, 2.6f}}};
  scene.EndBuild();
  return piece;
}

struct Yard {
  Engine engine;
  std::vector<BuildingPiece*> pieces;
  explicit Yard(int n) {
    Log::SetTerminalEnabled(false);
    Scene& scene = engine.scene();
    // Ground as the game has it: a terrain heightfield (gently rolling, one sample a metre).
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max((n + 9) / 10, 1)))));
    auto heights = std::make_shared<TerrainHeights>();
    heights->resolutionX = heights->resolutionZ = side * 3 + 41;
    heights->size = {static_cast<float>(heights->resolutionX - 1), 10, static_cast<float>(heights->resolutionZ - 1)};
    for (int z = 0; z < heights->resolutionZ; ++z)
      for (int x = 0; x < heights->resolutionX; ++x) heights->heights.push_back(0.05f * std::sin(0.3f * x) * std::cos(0.2f * z));
    GameObject* ground = scene.CreateGameObject("Terrain");
    ground->SetLayer(LayerMask::Terrain);
    ground->transform()->SetPosition({-20, 0, -20});
    ground->AddComponent<TerrainCollider>()->SetTerrainData(heights);
    engine.RunFrames(1, kDt);  // the physics world exists from the first frame on
    // Stacks of ten: the lowest stands on the ground, each of the others on the one below it.
    const int columns = (n + 9) / 10, across = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(columns))));
    for (int i = 0; i < n; ++i) {
      const int column = i / 10, level = i % 10;
      BuildingPiece* p = MakePiece(scene, {static_cast<float>(column % across) * 3.f, static_cast<float>(level),
                                           static_cast<float>(column / across) * 3.f});
      if (level > 0) p->SetAttachedOn(pieces.back());
      p->SetState(PieceState::Placed);
      pieces.push_back(p);
    }
    engine.RunFrames(2, kDt);  // every piece started and in the physics world
  }
};

// A frame of the yard with nobody testing support: what the checks are added to.
template <int N>
void Stability_baseline(benchmark::State& state) {
  Yard yard(N);
  for (BuildingPiece* p : yard.pieces) p->m_CheckStability = false;
  for (auto _ : state) yard.engine.RunFrames(1, kDt);
}

// A frame with every piece taking its turn at testing its support (at most kChecksPerFrame a frame).
template <int N>
void Stability_pieces(benchmark::State& state) {
  Yard yard(N);
  for (auto _ : state) yard.engine.RunFrames(1, kDt);
  int standing = 0;
  for (BuildingPiece* p : yard.pieces) standing += p->GetComponent<EntityEventHandler>()->Health.Get() > 0;
  state.counters["standing"] = standing;
  state.counters["period_frames"] = BuildingPiece::CheckPeriod();
}

// Every piece testing its support in the same frame, as if there were no turns.
template <int N>
void Stability_everyPiece(benchmark::State& state) {
  Yard yard(N);
  std::vector<Collider*> found;
  for (auto _ : state)
    for (BuildingPiece* p : yard.pieces) benchmark::DoNotOptimize(p->HasSupport(found));
}

// A long foundation with ten stacks on it, thirty blocks high minus one, each block attached on
// the one below and the lowest on the foundation: 300 pieces that all fall with the foundation.
struct House {
  Yard yard{0};
  BuildingPiece* foundation = nullptr;
  std::vector<BuildingPiece*> all;
  House() {
    Scene& scene = yard.engine.scene();
    auto* group = scene.CreateGameObject(BuildingHolder::kObjectName)->AddComponent<BuildingHolder>();
    auto add = [&](Vector3 at, BuildingPiece* on) {
      BuildingPiece* p = MakePiece(scene, at);
      p->transform()->SetParent(group->transform(), true);
      p->SetAttachedOn(on);
      p->SetState(PieceState::Placed);
      p->SetBuilding(group);
      group->AddPiece(p);
      all.push_back(p);
      return p;
    };
    BuildingPiece* base = MakePiece(scene, {0, 0, 0}, 30);
    base->transform()->SetParent(group->transform(), true);
    base->SetState(PieceState::Placed);
    base->SetBuilding(group);
    group->AddPiece(base);
    all.push_back(base);
    foundation = base;
    for (int column = 0; column < 10; ++column) {
      BuildingPiece* below = foundation;
      for (int level = 0; level < 30 && all.size() < 300; ++level)
        below = add({static_cast<float>(column) * 3.f - 13.5f, 1.f + static_cast<float>(level), 0}, below);
    }
    yard.engine.RunFrames(2, kDt);
    standing = yard.engine.scene().FindObjectsOfType<BuildingPiece>().size();
  }
  size_t standing = 0;
};

void Collapse300_baseline(benchmark::State& state) {
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto house = std::make_unique<House>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (BuildingPiece* p : house->all) house->yard.engine.scene().Destroy(p->gameObject());
    house->yard.engine.RunFrames(1, kDt);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    house.reset();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
}

void Collapse300_chain(benchmark::State& state) {
  double worst = 0;
  size_t left = 0, stood = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto house = std::make_unique<House>();
    stood = house->standing;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    HealthEventData blow(-1000);
    house->foundation->GetComponent<EntityEventHandler>()->ChangeHealth.Try(blow);
    house->yard.engine.RunFrames(1, kDt);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    left += house->yard.engine.scene().FindObjectsOfType<BuildingPiece>().size();
    house.reset();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
  state.counters["left_standing"] = static_cast<double>(left);
  state.counters["pieces"] = static_cast<double>(stood);
}

}  // namespace

BENCHMARK_TEMPLATE(Stability_baseline, 100)->Name("Stability100/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_pieces, 100)->Name("Stability100/pieces")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_everyPiece, 100)->Name("Stability100/every_piece_at_once")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_baseline, 1000)->Name("Stability1000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_pieces, 1000)->Name("Stability1000/pieces")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_everyPiece, 1000)->Name("Stability1000/every_piece_at_once")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_baseline, 5000)->Name("Stability5000/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Stability_pieces, 5000)->Name("Stability5000/pieces")->Unit(benchmark::kMillisecond);
BENCHMARK(Collapse300_baseline)->Name("Collapse300/baseline")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Collapse300_chain)->Name("Collapse300/chain")->Iterations(20)->Unit(benchmark::kMillisecond);

THORNVALE_BENCH_MAIN();
