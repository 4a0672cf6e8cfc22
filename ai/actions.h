#pragma once
// What the creatures' actions do once the planner has queued them: chase the player and attack
// him, run from him, walk between points (patrolling, or looking for food) and eat. Each acts
// through the creature's body (AISettings). A brain run without a body (the planning tool, tests
// of the planner) keeps the data's own rule for starting and nothing else.
#include <memory>
#include <optional>
#include <vector>

#include "ai/action.h"
#include "core/callback.h"
#include "core/health_event_data.h"
#include "core/sound_player.h"
#include "platform/math/vector.h"
#include "platform/scene/object.h"

namespace Thornvale {

class AISettings;
class GameObject;
class Transform;

// The action that runs the behaviour a definition's kind names (the plain data action for
// "Custom" and unknown kinds).
std::shared_ptr<Action> MakeAction(std::shared_ptr<const ActionDefinition> definition);

// Turns the creature toward `target` on the level, at `rate` per second of spherical blend.
void TurnToward(Transform& self, Vector3 target, float rate);

class Chase : public Action {
 public:
  using Action::Action;
  SoundPlayer m_InitialScreamAudio;
  SoundPlayer m_ScreamingAudio;
  Vector2 m_ScreamInterval{0.7f, 1.2f};

  std::unique_ptr<Action> Clone() const override { return std::make_unique<Chase>(*this); }
  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  void ResetValues() override { m_Target = nullptr; }
  Transform* Target() const { return m_Target.get(); }

 private:
  Ref<Transform> m_Target;
  float m_NextScreamTime = 0;
};

class Attack : public Action {
 public:
  using Action::Action;
  float m_MinAttackDistance = 1.5f;
  float m_AttackInterval = 0.8f;
  bool m_HasKilledPlayer = false;

  std::unique_ptr<Action> Clone() const override { return std::make_unique<Attack>(*this); }
  bool CanActivate(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;

 private:
  Ref<GameObject> m_Target;
  float m_NextTimeCanAttack = 0;
};

class Flee : public Action {
 public:
  using Action::Action;
  float m_MinFleeDistance = 3;
  SoundPlayer m_ScreamAudio;
  float m_ScreamInterval = 3;

  std::unique_ptr<Action> Clone() const override { return std::make_unique<Flee>(*this); }
  bool CanActivate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;
  Vector3 FleePosition() const { return m_FleePosition; }

 private:
  Vector3 m_FleePosition;
  float m_LastTimeScreamed = -1e9f;
};

class Eat : public Action {
 public:
  using Action::Action;
  float m_EatTime = 6;

  std::unique_ptr<Action> Clone() const override { return std::make_unique<Eat>(*this); }
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool IsDone(AIBrain&) override { return m_IsDoneEating; }
  void ResetValues() override {
    m_IsDoneEating = false;
    m_EatStartTime = 0;
  }

 private:
  bool m_IsDoneEating = false;
  float m_EatStartTime = 0;
};

namespace ET {
enum class PointOrder { Sequenced = 0, Random = 1 };
}

// Walking from point to point: the points are scene objects with a tag, or generated around the
// creature at start. A point is snapped to the navigation mesh before the creature heads for it;
// one that cannot be reached is skipped.
class PointBased : public Action {
 public:
  static constexpr const char* kNoWaypointsFormat = "No waypoints with tag ";
  static constexpr float kMinPointSpacing = 5;
  static constexpr float kSnapDistance = 10;

  using Action::Action;
  bool m_IsUrgent = false;
  ET::PointOrder m_PointSequence = ET::PointOrder::Random;
  bool m_UsePredefinedPoints = false;
  std::string m_PointTag;
  int m_PointAmount = 4;
  int m_PointMaxRadius = 20;

  const std::vector<Vector3>& PointPositions() const { return m_PointPositions; }
  int CurrentIndex() const { return m_CurrentIndex; }
  // The next index by the point order (the current one with a single point, 0 with none).
  void ChooseNextPoint();
  // Points around a transform's position, at its height, kept `spacing` apart from the previous.
  static std::vector<Vector3> GeneratePoints(Vector3 centre, int amount, float radius, float spacing);

  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool StillValid(AIBrain& brain) override;
  bool IsDone(AIBrain& brain) override;

 protected:
  // Heads for the current point; false when it cannot be reached (it is then skipped).
  bool MoveToCurrentPoint(AIBrain& brain);
  // A point the agent cannot get to is given up on: the next one is taken.
  void SkipUnreachable(AIBrain& brain);

  int m_CurrentIndex = 0;
  std::vector<Vector3> m_PointPositions;
  bool HasReachablePoint() const;

  std::vector<bool> m_Snapped;
  std::vector<bool> m_Unreachable;
};

class FindFood : public PointBased {
 public:
  using PointBased::PointBased;
  std::unique_ptr<Action> Clone() const override { return std::make_unique<FindFood>(*this); }
  void OnStart(AIBrain& brain) override;
  bool CanActivate(AIBrain& brain) override;
};

class Patrol : public PointBased {
 public:
  using PointBased::PointBased;
  Patrol(const Patrol&) = default;
  ~Patrol() override;
  Vector2 m_WaitTime{8, 15};
  SoundPlayer m_Audio;
  float m_AudioPlayInterval = 1;

  std::unique_ptr<Action> Clone() const override;
  void OnStart(AIBrain& brain) override;
  void Activate(AIBrain& brain) override;
  void OnUpdate(AIBrain& brain) override;
  void OnDeactivation(AIBrain& brain) override;
  bool StillValid(AIBrain&) override { return true; }
  bool IsDone(AIBrain&) override { return false; }

  const std::optional<Vector3>& SuspectedTarget() const { return m_SuspectedTarget; }
  bool Waiting() const { return m_Waiting; }

 private:
  void On_Hurt(HealthEventData& data);
  void OnChanged_LastGunshot();
  void StopListening();

  float m_NextMoveTime = 0;
  bool m_Waiting = false;
  // Nothing to investigate until the creature is hurt or hears a shot.
  std::optional<Vector3> m_SuspectedTarget;
  AIBrain* m_Brain = nullptr;
  float m_LastAudioPlayTime = 0;
  Callback<void(HealthEventData&)> m_HurtListener;
  Callback<void()> m_GunshotListener;
  bool m_Listening = false;
  bool m_HurtSubscribed = false, m_GunshotSubscribed = false;
  std::shared_ptr<Patrol*> m_Self;
};

}  // namespace Thornvale
