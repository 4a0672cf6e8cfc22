// The event core's hot path: setting a value that three components listen to, against calling
// three functions directly.
#include "bench/ratio.h"
#include "core/value.h"

using namespace Thornvale;

namespace {

struct Listener {
  float sum = 0;
  void OnChanged(float v) { sum += v; }
};

// The direct calls do the same additions as the listeners, so the difference between the two cases
// is the cost of notifying.
void ValueSet_Baseline(benchmark::State& state) {
  Listener a, b, c;
  float v = 0;
  for (auto _ : state) {
    v += 1;
    a.OnChanged(v);
    b.OnChanged(v);
    c.OnChanged(v);
    // Nothing else reads the sums; without these the compiler could drop the additions.
    benchmark::DoNotOptimize(a.sum);
    benchmark::DoNotOptimize(b.sum);
    benchmark::DoNotOptimize(c.sum);
  }
}

void ValueSet_ThreeListeners(benchmark::State& state) {
  // Declared before `value`, so they are destroyed after it and the lambdas' references last as
  // long as it does.
  Listener a, b, c;
  Value<float> value(0);
  // The callback takes no argument, so reading the value back is part of the measured cost.
  value.AddChangeListener([&] { a.OnChanged(value.Get()); });
  value.AddChangeListener([&] { b.OnChanged(value.Get()); });
  value.AddChangeListener([&] { c.OnChanged(value.Get()); });
  float v = 0;
  for (auto _ : state) {
    value.Set(v += 1);
    benchmark::DoNotOptimize(a.sum);
  }
}

}  // namespace

BENCHMARK(ValueSet_Baseline)->Name("ValueSet/baseline");
BENCHMARK(ValueSet_ThreeListeners)->Name("ValueSet/three_listeners");

THORNVALE_BENCH_MAIN();
