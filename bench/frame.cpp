// One engine frame over 10,000 components with an empty Update, against a plain loop calling the
// same virtual Update on the same objects.
#include <memory>
#include <vector>

#include "bench/ratio.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

using namespace Thornvale;

namespace {

constexpr int kComponents = 10000;

struct Empty : Component {
  void Update() override {}
};

void Frame_Baseline(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  Engine engine;
  std::vector<Component*> comps;
  for (int i = 0; i < kComponents; ++i) comps.push_back(engine.scene().CreateGameObject("e")->AddComponent<Empty>());
  for (auto _ : state)
    for (Component* c : comps) c->Update();
  state.SetItemsProcessed(state.iterations() * kComponents);
}

void Frame_Engine(benchmark::State& state) {
  Log::SetTerminalEnabled(false);
  Engine engine;
  for (int i = 0; i < kComponents; ++i) engine.scene().CreateGameObject("e")->AddComponent<Empty>();
  engine.Frame(0.001f);  // Start() runs once, outside the measurement
  for (auto _ : state) engine.Frame(0.001f);  // shorter than the fixed step: no physics step in most frames
  state.SetItemsProcessed(state.iterations() * kComponents);
}

}  // namespace

BENCHMARK(Frame_Baseline)->Name("Frame10k/baseline");
BENCHMARK(Frame_Engine)->Name("Frame10k/engine_frame");

THORNVALE_BENCH_MAIN();
