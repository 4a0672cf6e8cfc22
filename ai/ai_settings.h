#pragma once
// A creature's body as its brain and actions use it: walking and running on the navigation mesh,
// seeing and hearing the player, a hunger clock, access to the animator, and the melee hit its
// attack animation deals. The tuning lives in the plain parts below, set per creature type.
#include <vector>

#include "core/entity_behaviour.h"
#include "core/sound_player.h"
#include "platform/animation/animator.h"
#include "platform/math/vector.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/layers.h"
#include "platform/scene/object.h"

namespace Thornvale {

class AIBrain;
class AudioSource;
class Collider;
class GameObject;
class NavMeshAgent;
class Transform;

namespace ET {
enum class AIMovementState { Idle = 0, Walking = 1, Running = 2 };
}

class EntityMovement {
 public:
  static constexpr float kResendDistance = 0.5f;

  float m_WalkSpeed = 1.5f;
  float m_RunSpeed = 5.f;

  void Initialize(AIBrain& brain);
  // Keeps the agent's simulated body on the creature: a step it took that the creature did not
  // follow is pulled back most of the way.
  void Update(Transform& transform);
  // Heads for `position`, running when asked and the animator can show it. The returned path is
  // always empty: the agent plans its own.
  NavMeshPath MoveTo(Vector3 position, bool fastMove = false);
  void ChangeMovementState(float speed, const char* animName, bool animValue, ET::AIMovementState newState);
  // Arrived within the agent's stopping distance of a destination it has a path to; a request
  // whose path is not computed yet has arrived nowhere. With `isStop` the movement animation ends.
  bool ReachedDestination(bool isStop = true);

  Vector3 CurrentDestination() const { return m_CurrentDestination; }
  ET::AIMovementState MovementState() const { return m_MovementState; }
  NavMeshAgent* Agent() const { return m_Agent.get(); }

 private:
  Vector3 m_CurrentDestination;
  Vector3 m_SentDestination;
  bool m_HasRequest = false;
  ET::AIMovementState m_MovementState = ET::AIMovementState::Idle;
  AIBrain* m_Brain = nullptr;
  Ref<NavMeshAgent> m_Agent;
};

class EntityDetection {
 public:
  // The player picked by the last chase; null once that object is gone.
  Ref<GameObject> LastChasedTarget;

  float m_TargetSearchDelay = 0;  // seconds between passes; 0 switches sight off
  Ref<Transform> m_Eyes;          // none: the creature's own transform, at its eye height
  float m_EyeHeight = 1.6f;       // of a creature without eyes of their own
  int m_ViewAngle = 180;
  int m_ViewRadius = 180;
  int m_HearRange = 90;
  LayerMask m_SpotMask = LayerMask::Of(LayerMask::Player);
  LayerMask m_ObstacleMask = LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building) |
                             LayerMask::Of(LayerMask::Terrain);

  void Initialize(Transform& transform);
  void Update(AIBrain& brain);
  bool HasTarget() const;
  bool HasVisibleTarget() const;
  // Null without a target.
  Transform* GetRandomTarget() const;
  void GetVisibleTargets();
  void GetTargetsStillInRange();
  // Fills the reused list of colliders inside the view radius.
  const std::vector<Collider*>& GetCollidersInRange();

  int ViewRadius() const { return m_ViewRadius; }
  int ViewAngle() const { return m_ViewAngle; }
  int HearRange() const { return m_HearRange; }
  const std::vector<Ref<GameObject>>& VisibleTargets() const { return m_VisibleTargets; }
  const std::vector<Ref<GameObject>>& StillInRangeTargets() const { return m_StillInRangeTargets; }
  Vector3 EyePosition() const;
  Vector3 EyeForward() const;

 private:
  // Targets destroyed since the last pass leave the lists at once.
  void DropDestroyed() const;

  mutable std::vector<Ref<GameObject>> m_VisibleTargets;
  mutable std::vector<Ref<GameObject>> m_StillInRangeTargets;
  std::vector<Collider*> m_InRange;
  Ref<Transform> m_Transform;
  float m_LastTargetFindTime = 0;
};

// The creature's hunger clock.
class AIVitals {
 public:
  float m_HungerRegenerationTime = 120;  // seconds after a meal until hunger returns
  float m_LastTimeFed = 0;
  bool m_IsHungry = false;

  void Update(AIBrain& brain);
  float LastTimeFed() const { return m_LastTimeFed; }
  bool IsHungry() const { return m_IsHungry; }
  void Feed(float now) {
    m_LastTimeFed = now;
    m_IsHungry = false;
  }
};

class EntityAnimation {
 public:
  static constexpr const char* kMissingParameterFormat = "Parameter with name ";

  void Initialize(AIBrain& brain);
  bool ParameterExists(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ToggleBool(std::string_view name, bool value);
  bool IsBoolToggled(std::string_view name) const;
  Animator* GetAnimator() const { return m_Animator.get(); }

 private:
  AIBrain* m_Brain = nullptr;
  Ref<Animator> m_Animator;
};

class AISettings : public AIBehaviour, public AnimationEventReceiver {
 public:
  EntityMovement m_Movement;
  EntityDetection m_Detection;
  AIVitals m_Vitals;
  float m_HitDamage = 25;
  float m_MaxAttackDistance = 2;
  Ref<AudioSource> m_AudioSource;
  SoundPlayer m_AttackSounds;

  EntityMovement& Movement() { return m_Movement; }
  EntityDetection& Detection() { return m_Detection; }
  AIVitals& Vitals() { return m_Vitals; }
  EntityAnimation& Animation() { return m_Animation; }
  AudioSource* GetAudioSource() const { return m_AudioSource.get(); }
  bool IsInitialized() const { return m_Initialized; }

  // At the hit frame of the attack animation: hurts the chased player if he stands in front,
  // within reach.
  void OnAnimationDamage();
  void PlayAttackSounds();

  void Awake() override;
  void Start() override;
  void Update() override;
  // Start-up apart from the scene's first frame, for a brain set up before it.
  void Initialize();

 private:
  EntityAnimation m_Animation;
  Ref<AIBrain> m_Brain;
  bool m_Initialized = false;
};

}  // namespace Thornvale
