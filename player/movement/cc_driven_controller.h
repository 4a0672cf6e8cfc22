#pragma once
// Owns running, jumping and crouching and moves the player's capsule: walking, falling, ladders,
// sliding down steep ground, pushing loose bodies and landing.
#include "core/entity_behaviour.h"
#include "platform/math/curve.h"
#include "platform/physics/character_controller.h"

namespace Thornvale {

enum class JumpedFrom { Ground = 0, Ladder = 1 };

class CCDrivenController : public PlayerBehaviour, public ControllerColliderHitReceiver {
 public:
  float m_Acceleration = 5.f;
  float m_Damping = 8.f;
  float m_AirControl = 0.15f;
  float m_ForwardSpeed = 4.f;
  float m_SidewaysSpeed = 3.5f;
  float m_BackwardSpeed = 3.f;
  AnimationCurve m_SlopeMultiplier = AnimationCurve::Constant(0, 1, 1);
  float m_AntiBumpFactor = 1.f;
  bool m_EnableRunning = true;
  float m_RunSpeedMultiplier = 1.8f;
  bool m_EnableJumping = true;
  float m_JumpHeight = 1.f;
  float m_JumpSpeedFromLadder = 5.f;
  bool m_EnableCrouching = true;
  float m_CrouchSpeedMultiplier = 0.7f;
  float m_CrouchHeight = 1.f;
  float m_CrouchDuration = 0.3f;
  float m_SpeedOnLadder = 1.f;
  bool m_EnableSliding = true;
  float m_SlideLimit = 32.f;
  float m_SlidingSpeed = 15.f;
  // The fastest a slide gets: steep ground speeds it up by m_SlidingSpeed per second but never
  // past this, so a long slope is a slide and not a launch.
  float m_MaxSlideSpeed = 6.f;
  float m_PushForce = 60.f;
  float m_Gravity = 20.f;

  static constexpr const char* kLadderTag = "Ladder";

  float CalculateJumpSpeed(float height) const;
  // Sets the body down at `position` at rest: no speed, no slide, and no landing to come from
  // the fall it was in.
  void Warp(Vector3 position);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;

  // Read-outs for tests and camera effects.
  Vector3 currentVelocity() const { return m_CurrentVelocity; }
  Vector3 slideVelocity() const { return m_SlideVelocity; }
  Vector3 desiredVelocity() const { return m_DesiredVelocity; }
  float desiredSpeed() const { return m_DesiredSpeed; }
  Vector3 lastSurfaceNormal() const { return m_LastSurfaceNormal; }
  JumpedFrom jumpedFrom() const { return m_JumpedFrom; }
  CharacterController* controller() const { return m_Controller.get(); }

 private:
  bool TryStart_Run();
  bool TryStart_Jump();
  bool TryStart_Crouch();
  bool TryStop_Crouch();
  void OnStop_Sleep();
  Task C_SetHeight(float targetHeight);
  void ChangeHeight(float targetHeight);
  void DropLostLadders();
  Transform* FirstLadder();

  void CalculateDesiredVelocity();
  void UpdateMovement(float dt);
  void UpdateFalling(float dt);
  void UpdateLadderMovement(float dt);
  float SlopeAngle() const;
  float GroundHugSpeed(Vector3 velocity) const;
  bool InventoryOpen() const;

  Ref<CharacterController> m_Controller;
  float m_DesiredSpeed = 0;
  Vector3 m_CurrentVelocity, m_SlideVelocity, m_DesiredVelocity, m_LastSurfaceNormal;
  // The slide that is part of m_CurrentVelocity since the last ground frame.
  Vector3 m_AppliedSlide;
  unsigned m_LastCollisionFlags = CollisionNone;
  float m_UncrouchedHeight = 2.f;
  bool m_PreviouslyGrounded = false;
  float m_LastTimeToggledCrouching = 0;
  JumpedFrom m_JumpedFrom = JumpedFrom::Ground;
  Coroutine m_HeightChange;
};

}  // namespace Thornvale
