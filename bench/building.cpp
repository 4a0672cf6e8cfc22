// Building hot paths, each against the least the same work could cost, measured in the same run:
//   Stability/<n>: one frame of every placed piece testing its support (a box probe under each of
//     n pieces standing on the ground) against n bare box overlaps of the same probes;
//   Collapse300: the frame in which the foundation of a 300-piece building is destroyed and
//     everything that stands on it follows, destruction included, against the frame that
//     removes 300 unconnected pieces outright.
#include <chrono>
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
BuildingPiece* MakePiece(Scene& scene, Vector3 at) {
  scene.BeginBuild();
  GameObject* go = scene.CreateGameObject("Foundation_Wood(Clone)");
  go->SetLayer(LayerMask::Building);
  go->transform()->SetPosition(at);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetCenter({0, 0.5f, 0});
  box->SetSize({2.8f, 1, 2.8f});
  go->AddComponent<EntityEventHandler>();
  go->AddComponent<PieceVitals>();
  go->AddComponent<PieceDeathHandler>();
  auto* piece = go->AddComponent<BuildingPiece>();
  piece->m_StabilityCheckMask = LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building);
  piece->m_StabilityBoxes = {{{0, 0, 0}, {2.6f, 0.3f, 2.6f}}};
  scene.EndBuild();
  return piece;
}

struct Yard {
  Engine engine;
  std::vector<BuildingPiece*> pieces;
  explicit Yard(int n) {
    Log::SetTerminalEnabled(false);
    Scene& scene = engine.scene();
    GameObject* ground = scene.CreateGameObject("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    box->SetCenter({200, -0.5f, 200});
    box->SetSize({500, 1, 500});
    engine.RunFrames(1, kDt);  // the physics world exists from the first frame on
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
      BuildingPiece* p = MakePiece(scene, {static_cast<float>(i % side) * 3.f, 0, static_cast<float>(i / side) * 3.f});
      p->SetState(PieceState::Placed);
      pieces.push_back(p);
    }
    engine.RunFrames(2, kDt);  // every piece started and in the physics world
  }
};

void Stability_baseline(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  std::vector<Collider*> found;
  found.reserve(64);
  for (auto _ : state)
    for (BuildingPiece* p : yard.pieces) {
      const Bounds& b = p->m_StabilityBoxes.front();
      found.clear();
      Physics::OverlapBox(p->WorldCenter(b), b.extents, found, p->transform()->rotation(), p->m_StabilityCheckMask,
                          QueryTriggerInteraction::Ignore);
      benchmark::DoNotOptimize(found.data());
    }
}

void Stability_pieces(benchmark::State& state) {
  Yard yard(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (BuildingPiece* p : yard.pieces) p->Update();
  int standing = 0;
  for (BuildingPiece* p : yard.pieces) standing += p->GetComponent<EntityEventHandler>()->Health.Get() > 0;
  state.counters["standing"] = standing;
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One foundation, ten posts on it and a stack of 29 on each post, each attached on the one below.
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
    foundation = add({0, 0, 0}, nullptr);
    for (int column = 0; column < 10; ++column) {
      BuildingPiece* below = foundation;
      for (int level = 0; level < 30 && all.size() < 300; ++level)
        below = add({static_cast<float>(column) * 3.f + 3.f, 1.f + static_cast<float>(level), 40}, below);
    }
    yard.engine.RunFrames(2, kDt);
  }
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
  size_t left = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto house = std::make_unique<House>();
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
}

}  // namespace

BENCHMARK(Stability_baseline)->Name("Stability100/baseline")->Arg(100);
BENCHMARK(Stability_pieces)->Name("Stability100/pieces")->Arg(100);
BENCHMARK(Stability_baseline)->Name("Stability1000/baseline")->Arg(1000);
BENCHMARK(Stability_pieces)->Name("Stability1000/pieces")->Arg(1000);
BENCHMARK(Stability_baseline)->Name("Stability5000/baseline")->Arg(5000);
BENCHMARK(Stability_pieces)->Name("Stability5000/pieces")->Arg(5000);
BENCHMARK(Collapse300_baseline)->Name("Collapse300/baseline")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Collapse300_chain)->Name("Collapse300/chain")->Iterations(20)->Unit(benchmark::kMillisecond);

THORNVALE_BENCH_MAIN();
