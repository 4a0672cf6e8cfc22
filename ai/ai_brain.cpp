/*
 * Runs one creature's decisions: it keeps the goals in priority order, has the planner fill a
 * queue of actions and runs the front one. Initialise copies the shared assets and must succeed
 * before Tick does anything. A tick checks the goals, replans when the queue is empty or another
 * goal leads, may skip ahead to a more urgent action, and then moves the front action one step
 * along. An action that cannot start or is no longer valid empties the queue, which leads to a new
 * plan; when planning fails, the fallback runs.
 */
#include "ai/ai_brain.h"

#include <algorithm>

#include "ai/ai_settings.h"
#include "ai/help_strings.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace AI = HelpStrings::AI;

void AIBrain::Start() { Initialise(gameObject()->name()); }

void AIBrain::Update() { Tick(Time::time()); }

const Object* AIBrain::LogContext() const {
  if (gameObject()) return gameObject();
  return this;
}

AISettings* AIBrain::Settings() {
  // The search happens once, even when it finds nothing; without a game object it stays open for a
  // later call.
  if (!m_SettingsLooked && gameObject()) {
    m_Settings = GetComponent<AISettings>();
    m_SettingsLooked = true;
  }
  return m_Settings.get();
}

bool AIBrain::HasTarget() const {
  // A sense that is set overrides the belief; a missing fact counts as false.
  return m_HasTargetSense ? m_HasTargetSense() : m_WorldState.Get(AI::IS_PLAYER_IN_SIGHT).value_or(false);
}

bool AIBrain::IsHungry() const {
  return m_IsHungrySense ? m_IsHungrySense() : m_WorldState.Get(AI::IS_HUNGRY).value_or(false);
}

// The pointers belong to m_Actions and are no longer valid after the next Initialise.
std::vector<Action*> AIBrain::AvailableActions() const {
  std::vector<Action*> out;
  out.reserve(m_Actions.size());
  for (const auto& a : m_Actions) out.push_back(a.get());
  return out;
}

std::vector<Goal*> AIBrain::AvailableGoals() const { return m_Goals; }

void AIBrain::Initialise(std::string_view name) {
  m_Name = name;
  // Stays off through the early returns below, so a failed setup leaves Tick doing nothing.
  m_Running = false;
  m_Actions.clear();
  m_GoalCopies.clear();
  m_Goals.clear();
  m_ActionQueue.clear();
  m_CurrentGoal = nullptr;
  // Per-creature state must never leak into the data the creatures of a type share.
  m_FallbackCopy = m_Fallback ? m_Fallback->Clone() : nullptr;
  for (const auto& a : m_AvailableActions)
    if (a) m_Actions.push_back(a->Clone());
  for (const auto& g : m_AvailableGoals)
    if (g) m_GoalCopies.push_back(g->Clone());

  m_WorldState.Clear();
  for (const char* fact : {AI::IS_PLAYER_DEAD, AI::CAN_ATTACK_PLAYER, AI::IS_PLAYER_IN_SIGHT, AI::NEXT_TO_FOOD, AI::IS_HUNGRY})
    m_WorldState.Add(fact, false);

  // A brain without something to do would look at nothing every frame: it is switched off with
  // one error instead.
  if (m_Actions.empty()) {
    Log::Error("No actions set for " + m_Name + " entity", LogContext());
    return;
  }
  if (m_GoalCopies.empty()) {
    Log::Error("No goals set for " + m_Name + " entity", LogContext());
    return;
  }
  if (!m_FallbackCopy) {
    Log::Error(m_Name + std::string(kNoFallbackError), LogContext());
    return;
  }
  m_ActionPointers.clear();
  for (auto& a : m_Actions) {
    // OnStart fills in priorities, preconditions and effects, so it has to come before any
    // planning.
    a->OnStart(*this);
    a->SetIsActive(false);
    m_ActionPointers.push_back(a.get());
  }
  for (auto& g : m_GoalCopies) {
    g->OnStart();
    m_Goals.push_back(g.get());
  }
  m_FallbackCopy->OnStart(*this);
  // A plan holds each action at most once; the fallback runs alone.
  m_ActionQueue.reserve(m_Actions.size() + 1);
  m_PlanScratch.reserve(m_Actions.size() + 1);
  m_FallbackCopy->SetIsActive(false);
  m_Running = true;
}

void AIBrain::Tick(float now) {
  if (!m_Running) return;
  const bool replan = CheckGoalPriorities(now);
  const bool wasEmpty = m_ActionQueue.empty();
  if (wasEmpty || replan) Replan(now);
  // A new plan starts running on the next frame.
  if (wasEmpty) return;

  // When a replan replaced a queue that was not empty, its new front is handled in this same tick.
  Action* current = m_ActionQueue.front();
  if (now - m_LastPlanTime > m_MinPlanInterval && current->IsInterruptable() && m_ActionQueue.size() > 1) {
    Action* next = m_ActionQueue[1];
    // Asked whatever the priorities are, and the answer can have effects: Chase picks its target
    // in it.
    const bool nextCanActivate = next->CanActivate(*this);
    // Only a strictly higher priority skips ahead: FindFood and Eat both stand at 8 in the
    // standard table, so Eat waits for FindFood to end. A skipped action is not completed, and its
    // effects are not written to the world state.
    if (next->Priority() > current->Priority() && nextCanActivate) {
      m_LastPlanTime = now;
      Deactivate(current);
      m_ActionQueue.pop_front();
      current = m_ActionQueue.front();
    }
  }

  if (current->IsActive()) {
    if (!current->StillValid(*this)) {
      ClearQueue();
      return;
    }
    current->OnUpdate(*this);
    if (current->IsDone(*this)) {
      // A finished action gets OnCompletion but no OnDeactivation here; the next one in the queue
      // is asked to start on the following tick.
      current->OnCompletion(*this);
      current->SetIsActive(false);
      m_ActionQueue.pop_front();
    }
  } else if (current->CanActivate(*this)) {
    // The first OnUpdate comes on a later tick, after StillValid has been asked.
    current->Activate(*this);
    current->SetIsActive(true);
  } else {
    ClearQueue();  // the next frame plans again
  }
}

bool AIBrain::CheckGoalPriorities(float now) {
  // An empty queue makes Tick replan anyway, so it needs no check here.
  if (m_Goals.empty() || m_ActionQueue.empty() || now - m_LastGoalPriorityCheckTime <= m_MinGoalPriorityCheckInterval)
    return false;
  m_LastGoalPriorityCheckTime = now;
  for (Goal* g : m_Goals) g->RecalculatePriority(*this);
  // Stable, and without the buffer std::stable_sort would allocate: equal priorities keep their order.
  for (std::size_t i = 1; i < m_Goals.size(); ++i)
    for (std::size_t j = i; j > 0 && m_Goals[j - 1]->Priority() < m_Goals[j]->Priority(); --j)
      std::swap(m_Goals[j - 1], m_Goals[j]);
  // While the fallback runs m_CurrentGoal is null, so each check past the interval asks for a new
  // plan. The same happens when the plan serves a goal below the top one.
  if (m_Goals.front() == m_CurrentGoal) return false;
  // The fallback keeps running unless the replan finds something better (which stops it).
  if (m_ActionQueue.front() != m_FallbackCopy.get()) m_ActionQueue.front()->OnDeactivation(*this);
  return true;
}

void AIBrain::Replan(float now) {
  // The action that was running may be in the new plan too; with its flag cleared it has to pass
  // CanActivate and Activate again.
  for (auto& a : m_Actions) a->SetIsActive(false);
  // The plan is built in a kept queue and swapped in: replanning allocates nothing.
  PlanQueue& plan = m_PlanScratch;
  Goal* selected = nullptr;
  if (Planner::Plan(m_Goals, m_ActionPointers, *this, plan, selected)) {
    m_ActionQueue.swap(plan);
    if (m_CurrentGoal != selected && Log::Wants(LogLevel::Debug))
      Log::Debug(m_Name + " plans for " + selected->Name() + ", starting with " + m_ActionQueue.front()->Name(), LogContext());
    m_CurrentGoal = selected;
    if (m_FallbackCopy->IsActive()) {
      m_FallbackCopy->OnDeactivation(*this);
      m_FallbackCopy->SetIsActive(false);
    }
    m_LastPlanTime = now;
    return;
  }
  m_CurrentGoal = nullptr;
  FallBack();
}

void AIBrain::FallBack() {
  Action* fallback = m_FallbackCopy.get();
  // Already running from before; activating it again would restart it, and a point walker would
  // choose a new point.
  if (!m_ActionQueue.empty() && m_ActionQueue.front() == fallback) return;
  m_ActionQueue.clear();
  m_ActionQueue.push_back(fallback);
  if (Log::Wants(LogLevel::Debug))
    Log::Debug(m_Name + " has no plan that can start and falls back to " + fallback->Name(), LogContext());
  // Started without asking CanActivate, and marked active so that the next tick goes straight to
  // updating it.
  fallback->Activate(*this);
  fallback->SetIsActive(true);
}

void AIBrain::Deactivate(Action* action) {
  // An action that never became active has nothing to undo.
  if (!action->IsActive()) return;
  action->OnDeactivation(*this);
  action->SetIsActive(false);
}

void AIBrain::ClearQueue() {
  // Only the front action can be active, so the others are just dropped; the queue does not own
  // them.
  if (!m_ActionQueue.empty()) Deactivate(m_ActionQueue.front());
  m_ActionQueue.clear();
}

}  // namespace Thornvale
