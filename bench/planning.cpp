// Plans per second of a creature's planner, on a small problem (the boar of creatures.json:
// four actions, two goals) and on a large one (20 goals, each reached through a chain of 10 of
// 200 actions, where only the last goal tried has a first action that can start, so every chain
// is searched). The baseline of each case is one plain pass comparing every action's effects with
// every goal's facts: the least any planner must read for that problem.
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_brain.h"
#include "ai/creature_data.h"
#include "bench/ratio.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"

using namespace Thornvale;

namespace {

struct Problem {
  AIBrain brain;
  std::vector<Action*> actions;
  std::vector<Goal*> goals;

  void Start(const char* name) {
    brain.Initialise(name);
    actions = brain.AvailableActions();
    goals = brain.AvailableGoals();
  }
};

void SmallProblem(Problem& p) {
  Log::SetTerminalEnabled(false);
  std::vector<std::string> errors;
  auto db = CreatureDatabase::Load(Paths::DataAsset("creatures.json"), errors);
  if (!db || !db->Find("Boar")) std::abort();
  db->Find("Boar")->Configure(p.brain);
  p.Start("Boar");
  // A hungry boar that sees nobody: KillPlayer's chain is found and refused, hunger's taken.
  StateData::OverrideValue("Is Hungry", true, p.brain.WorldState());
  for (Goal* g : p.goals) g->RecalculatePriority(p.brain);
}

void LargeProblem(Problem& p) {
  constexpr int kChains = 20, kLength = 10;
  for (int c = 0; c < kChains; ++c) {
    for (int k = 0; k < kLength; ++k) {
      auto d = std::make_shared<ActionDefinition>();
      d->name = "Step " + std::to_string(c) + "." + std::to_string(k);
      d->kind = "Custom";
      d->effects.Add("Fact " + std::to_string(c) + "." + std::to_string(k), true);
      if (k > 0) d->preconditions.Add("Fact " + std::to_string(c) + "." + std::to_string(k - 1), true);
      // The first step of every chain but the last needs something the creature never believes.
      if (k == 0 && c + 1 < kChains) d->activateWhen.Add("Is Player Dead", true);
      p.brain.m_AvailableActions.push_back(std::make_shared<Action>(d));
    }
    auto g = std::make_shared<GoalDefinition>();
    g->name = "Goal " + std::to_string(c);
    g->kind = "Custom";
    g->priority = static_cast<float>(kChains - c);
    g->goalState.Add("Fact " + std::to_string(c) + "." + std::to_string(kLength - 1), true);
    p.brain.m_AvailableGoals.push_back(std::make_shared<Goal>(g));
  }
  auto idle = std::make_shared<ActionDefinition>();
  idle->name = "Idle";
  p.brain.m_Fallback = std::make_shared<Action>(idle);
  p.Start("Large");
}

void Baseline(benchmark::State& state, void (*make)(Problem&)) {
  Problem p;
  make(p);
  for (auto _ : state) {
    int matches = 0;
    for (Goal* g : p.goals)
      for (Action* a : p.actions)
        for (const auto& [key, value] : g->GoalState())
          for (const auto& [ek, ev] : a->Effects()) matches += key == ek && value == ev;
    benchmark::DoNotOptimize(matches);
  }
}

void Plan(benchmark::State& state, void (*make)(Problem&)) {
  Problem p;
  make(p);
  PlanQueue plan;
  Goal* selected = nullptr;
  for (auto _ : state) {
    bool found = Planner::Plan(p.goals, p.actions, p.brain, plan, selected);
    benchmark::DoNotOptimize(found);
  }
  if (!selected) state.SkipWithError("the problem should have a plan");
  state.counters["plans_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(Baseline, small, SmallProblem)->Name("plan_small/baseline");
BENCHMARK_CAPTURE(Plan, small, SmallProblem)->Name("plan_small/planner");
BENCHMARK_CAPTURE(Baseline, large, LargeProblem)->Name("plan_large/baseline");
BENCHMARK_CAPTURE(Plan, large, LargeProblem)->Name("plan_large/planner");

THORNVALE_BENCH_MAIN();
