#pragma once
// What a creature can do, as its planner sees it: preconditions and effects over the world-state
// facts, a rank for interruptions and whether completing it changes what the creature believes.
// The numbers come from data (assets/data/creatures.json); each brain runs its own copies.
#include <memory>
#include <string>

#include "ai/state_data.h"

namespace Thornvale {

class AIBrain;

enum class ActionRepeatType { Single = 0, Repetitive = 1 };

// One action of the data file.
struct ActionDefinition {
  std::string name;
  std::string kind;  // the behaviour it runs: "Chase", "Attack", "Flee", "FindFood", "Eat", "Patrol" or "Custom"
  int priority = 0;
  bool interruptible = false;
  ActionRepeatType repeat = ActionRepeatType::Single;
  StateData preconditions;
  StateData effects;
  // Facts the creature's world state must hold for the action to start. The bodies that come with
  // the creatures ask their senses instead; data alone can only ask the world state.
  StateData activateWhen;

  // The standard metadata of a known kind (false for an unknown one).
  static bool StandardFor(const std::string& kind, ActionDefinition& out);
};

class Action {
 public:
  explicit Action(std::shared_ptr<const ActionDefinition> definition);
  virtual ~Action() = default;
  // A fresh copy of the asset for one creature.
  virtual std::unique_ptr<Action> Clone() const;

  const std::string& Name() const { return m_Definition->name; }
  const ActionDefinition& Definition() const { return *m_Definition; }
  const std::shared_ptr<const ActionDefinition>& SharedDefinition() const { return m_Definition; }

  bool IsActive() const { return m_IsActive; }
  void SetIsActive(bool active) { m_IsActive = active; }
  int Priority() const { return m_Priority; }
  bool IsInterruptable() const { return m_IsInterruptable; }
  ActionRepeatType RepeatType() const { return m_RepeatType; }
  const StateData& Preconditions() const { return m_Preconditions; }
  const StateData& Effects() const { return m_Effects; }

  // Fills the planning metadata from the definition.
  virtual void OnStart(AIBrain& brain);
  virtual void OnUpdate(AIBrain& brain) {}
  // A single-shot action writes its effects into the creature's beliefs.
  virtual void OnCompletion(AIBrain& brain);
  // The base asks the world state for the definition's start facts (none: it can always start).
  virtual bool CanActivate(AIBrain& brain);
  virtual bool StillValid(AIBrain& brain) { return true; }
  virtual void Activate(AIBrain& brain) {}
  virtual void OnDeactivation(AIBrain& brain) {}
  virtual bool IsDone(AIBrain& brain) { return false; }
  virtual void ResetValues() {}

 protected:
  int m_Priority = 0;
  bool m_IsInterruptable = false;
  ActionRepeatType m_RepeatType = ActionRepeatType::Single;

 private:
  std::shared_ptr<const ActionDefinition> m_Definition;
  bool m_IsActive = false;
  StateData m_Preconditions;
  StateData m_Effects;
};

}  // namespace Thornvale
