// Hiding and showing an object costs the same in a small scene as in one with tens of thousands
// of ticking components: leaving the scene's tick lists does not walk them.
#include "bench/ratio.h"
#include "platform/scene/scene.h"

using namespace Thornvale;

namespace {

struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
  void LateUpdate() override { ++ticks; }
};

void HideShow(benchmark::State& state, int others) {
  Scene scene;
  for (int i = 0; i < others; ++i) scene.CreateGameObject("Other")->AddComponent<Ticker>();
  GameObject* shown = scene.CreateGameObject("Shown");
  for (int i = 0; i < 4; ++i) scene.CreateGameObject("Part", shown->transform())->AddComponent<Ticker>();
  for (auto _ : state) {
    shown->SetActive(false);
    shown->SetActive(true);
  }
  benchmark::DoNotOptimize(shown);
}

void HideShow_Baseline(benchmark::State& state) { HideShow(state, 100); }
void HideShow_AmongMany(benchmark::State& state) { HideShow(state, 20000); }

}  // namespace

BENCHMARK(HideShow_Baseline)->Name("HideShow/baseline");
BENCHMARK(HideShow_AmongMany)->Name("HideShow/among_20000_ticking");

THORNVALE_BENCH_MAIN();
