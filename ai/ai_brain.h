#pragma once
// A creature's mind: it keeps beliefs about the world, picks the most pressing goal it can work
// towards, plans a chain of actions backwards from that goal and runs the chain one action at a
// time; when no plan can start it runs its fallback (normally a patrol).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ai/action.h"
#include "ai/goal.h"
#include "ai/planner.h"
#include "ai/state_data.h"
#include "core/entity_behaviour.h"

namespace Thornvale {

class AISettings;

class AIBrain : public AIBehaviour {
 public:
  static constexpr std::string_view kNoFallbackError = " has no fallback action; its brain is switched off";

  // The creature type's data, shared between creatures; the brain works on copies made at start.
  std::vector<std::shared_ptr<const Action>> m_AvailableActions;
  std::vector<std::shared_ptr<const Goal>> m_AvailableGoals;
  std::shared_ptr<const Action> m_Fallback;
  float m_MinPlanInterval = 1.f;
  float m_MinGoalPriorityCheckInterval = 0.5f;

  void Start() override;
  void Update() override;

  // The start-up and the per-frame step, apart from the scene so tools and tests can run a brain
  // at chosen times. `name` is the creature's name in the log.
  void Initialise(std::string_view name);
  void Tick(float now);

  // What the creature perceives. The body fills these in; without one the brain believes its
  // world state ("Player in sight", "Is Hungry").
  std::function<bool()> m_HasTargetSense;
  std::function<bool()> m_IsHungrySense;
  bool HasTarget() const;
  bool IsHungry() const;

  // False when start-up found the data unusable (the error was logged once); the brain then does
  // nothing at all.
  bool IsRunning() const { return m_Running; }
  std::vector<Action*> AvailableActions() const;
  std::vector<Goal*> AvailableGoals() const;
  Action* Fallback() const { return m_FallbackCopy.get(); }
  const PlanQueue& ActionQueue() const { return m_ActionQueue; }
  Goal* CurrentGoal() const { return m_CurrentGoal; }
  StateData& WorldState() { return m_WorldState; }
  const StateData& WorldState() const { return m_WorldState; }
  float LastPlanTime() const { return m_LastPlanTime; }
  // The creature's body on the same object (none for a brain run without one).
  AISettings* Settings();

 private:
  bool CheckGoalPriorities(float now);
  void Replan(float now);
  void FallBack();
  // An active action leaving the queue is told so, and its running state is dropped.
  void Deactivate(Action* action);
  void ClearQueue();
  // The creature's object names the log lines; a brain run outside a scene names none.
  const Object* LogContext() const;

  std::vector<std::unique_ptr<Action>> m_Actions;
  std::vector<std::unique_ptr<Goal>> m_GoalCopies;
  std::vector<Goal*> m_Goals;  // sorted by priority after each check
  std::unique_ptr<Action> m_FallbackCopy;
  PlanQueue m_ActionQueue;
  PlanQueue m_PlanScratch;
  std::vector<Action*> m_ActionPointers;
  Goal* m_CurrentGoal = nullptr;
  StateData m_WorldState;
  std::string m_Name;
  bool m_Running = false;
  float m_LastPlanTime = 0;
  float m_LastGoalPriorityCheckTime = 0;
  Ref<AISettings> m_Settings;
  bool m_SettingsLooked = false;
};

}  // namespace Thornvale
