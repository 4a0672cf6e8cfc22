#include "game/plan_command.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ai/ai_brain.h"
#include "ai/creature_data.h"
#include "game/options.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

namespace Thornvale {

namespace {

// Plans the problem over and over for about half a second of wall time.
double PlansPerSecond(AIBrain& brain) {
  using Clock = std::chrono::steady_clock;
  const std::vector<Goal*> goals = brain.AvailableGoals();
  const std::vector<Action*> actions = brain.AvailableActions();
  PlanQueue plan;
  Goal* selected = nullptr;
  long long plans = 0;
  const auto start = Clock::now();
  double seconds = 0;
  do {
    for (int i = 0; i < 64; ++i) Planner::Plan(goals, actions, brain, plan, selected);
    plans += 64;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  } while (seconds < 0.5);
  return static_cast<double>(plans) / seconds;
}

}  // namespace

int RunPlanCommand(const Options& options) {
  std::vector<std::string> errors;
  auto problem = PlanningProblem::Load(options.plan, errors);
  if (!problem) {
    for (const auto& e : errors) std::fprintf(stderr, "thornvale: %s\n", e.c_str());
    return 1;
  }
  AIBrain brain;
  problem->Configure(brain);
  brain.Initialise("plan");  // a brain that cannot start has logged why
  if (!brain.IsRunning()) return 1;
  StateData::OverrideValues(problem->start, brain.WorldState());
  // The priorities as the brain's first goal check would see them in the start state.
  for (Goal* g : brain.AvailableGoals()) g->RecalculatePriority(brain);
  brain.Tick(0);

  JsonValue out = JsonValue::MakeObject();
  Goal* goal = brain.CurrentGoal();
  out.Set("goal", goal ? JsonValue(goal->Name()) : JsonValue());
  if (goal) out.Set("priority", goal->Priority());
  JsonValue plan = JsonValue::MakeArray();
  for (Action* a : brain.ActionQueue()) plan.push_back(a->Name());
  out.Set("plan", std::move(plan));
  out.Set("fallback", goal == nullptr);
  if (options.planBench) out.Set("plans_per_second", static_cast<std::int64_t>(std::llround(PlansPerSecond(brain))));
  std::printf("%s\n", out.Dump().c_str());
  return 0;
}

}  // namespace Thornvale
