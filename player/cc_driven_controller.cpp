/*
 * Moves the player's body through a CharacterController, one velocity carried from frame to frame.
 * Update first moves with the velocity left by the previous frame or by a jump, then reads the
 * ground contact and works out the next velocity by walking, falling or climbing. A non-empty
 * NearLadders list, kept by the trigger callbacks, selects climbing. The tryers registered in
 * Start decide whether a jump, run or crouch may begin, and a jump writes its speed straight into
 * the shared velocity. Collider hits supply the surface normal that slopes, sliding and ground
 * hugging depend on.
 */
#include "player/cc_driven_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "player/player_input_handler.h"

namespace Thornvale {

// The launch speed that just reaches `height` against gravity, v = sqrt(2gh): a gravity of 20 and
// a height of 1.6 give sqrt(64) = 8.
float CCDrivenController::CalculateJumpSpeed(float height) const { return std::sqrt(2.f * m_Gravity * height); }

bool CCDrivenController::InventoryOpen() const { return PlayerControlHooks::IsInventoryOpen(); }

void CCDrivenController::Start() {
  m_Controller.Reset(GetComponent<CharacterController>());
  // Taken before any crouch changes the height; TryStop_Crouch stands back up to this value.
  if (m_Controller) m_UncrouchedHeight = m_Controller->height();
  PlayerEventHandler* p = Player();
  if (!p) return;
  p->Jump.AddStartTryer(this, &CCDrivenController::TryStart_Jump);
  p->Run.AddStartTryer(this, &CCDrivenController::TryStart_Run);
  p->Crouch.AddStartTryer(this, &CCDrivenController::TryStart_Crouch);
  p->Crouch.AddStopTryer(this, &CCDrivenController::TryStop_Crouch);
  p->Sleep.AddStopListener(this, &CCDrivenController::OnStop_Sleep);
}

void CCDrivenController::OnStop_Sleep() { m_CurrentVelocity = {}; }

void CCDrivenController::Warp(Vector3 position) {
  // The applied slide has to go together with the velocity: UpdateMovement subtracts it from
  // m_CurrentVelocity, so a leftover would push the body the opposite way.
  m_CurrentVelocity = m_SlideVelocity = m_AppliedSlide = {};
  transform()->SetPosition(position);
  if (PlayerEventHandler* p = Player()) {
    p->Velocity.Set({});
    // A jump that was under way ends here: left running, it would keep the body from walking.
    if (p->Jump.Active) p->Jump.ForceStop();
  }
  // Set down, not landed: the next frame that touches the ground sends no Land.
  m_PreviouslyGrounded = true;
}

// ---------------------------------------------------------------------------------------------
// Tryers

bool CCDrivenController::TryStart_Run() {
  PlayerEventHandler* p = Player();
  return m_EnableRunning && !InventoryOpen() && p->Stamina.Get() > 0 && p->MovementInput.Get().y > 0 &&
         m_Controller && m_Controller->isGrounded() && !p->Crouch.Active && !p->Aim.Active;
}

bool CCDrivenController::TryStart_Jump() {
  PlayerEventHandler* p = Player();
  // A destroyed ladder still in the list would count as near and allow a jump in mid-air.
  DropLostLadders();
  bool ladderNear = !p->NearLadders.empty();
  if (!m_EnableJumping || p->Stamina.Get() <= 5 || !m_Controller || !(m_Controller->isGrounded() || ladderNear))
    return false;
  // A crouched player has to stand up first; with no headroom, or too soon after the last crouch
  // change, the jump is refused. It comes after the other checks so that a jump refused by them
  // does not make the player stand up.
  if (p->Crouch.Active && !p->Crouch.TryStop()) return false;
  Vector3 direction = Vector3::up();
  float speed;
  if (Transform* ladder = ladderNear ? FirstLadder() : nullptr) {
    // Climbing presses the body along the ladder's forward, so the opposite direction pushes off
    // from it.
    direction = -ladder->forward();
    speed = m_JumpSpeedFromLadder;
    m_JumpedFrom = JumpedFrom::Ladder;
  } else {
    speed = CalculateJumpSpeed(m_JumpHeight);
    m_JumpedFrom = JumpedFrom::Ground;
  }
  // The downward speed that hugs the ground is cleared first; otherwise -5 left over would turn a
  // jump of 8 into 3.
  m_CurrentVelocity.y = 0;
  m_CurrentVelocity += direction * speed;
  return true;
}

bool CCDrivenController::TryStart_Crouch() {
  PlayerEventHandler* p = Player();
  DropLostLadders();
  // The wait since the last toggle matches the time C_SetHeight takes, so crouching cannot be
  // flipped while the height is still changing.
  bool allowed = m_EnableCrouching && p->NearLadders.empty() &&
                 Time::time() - m_LastTimeToggledCrouching > m_CrouchDuration && m_Controller &&
                 m_Controller->isGrounded() && !p->Run.Active;
  if (!allowed) return false;
  ChangeHeight(m_CrouchHeight);
  m_LastTimeToggledCrouching = Time::time();
  return true;
}

bool CCDrivenController::TryStop_Crouch() {
  if (!m_Controller || Time::time() - m_LastTimeToggledCrouching <= m_CrouchDuration) return false;
  // Standing up needs room above the head. The player's own colliders do not count.
  Transform* self = transform();
  // The transform sits at the feet, as C_SetHeight centres the capsule half its height above it,
  // so this point is the top of the head. The sphere sweeps up from there by the height to be
  // gained, 0.8 when going from 1.2 to 2.
  Vector3 top = self->position() + Vector3::up() * m_Controller->height();
  float distance = std::fabs(m_CrouchHeight - m_UncrouchedHeight);
  thread_local std::vector<RaycastHit> hits;
  Physics::SphereCastAll(top, m_Controller->radius(), Vector3::up(), hits, distance, Physics::AllLayers,
                         QueryTriggerInteraction::Ignore);
  for (const RaycastHit& h : hits)
    if (Transform* t = h.transform(); t && t != self && !t->IsChildOf(self)) return false;
  ChangeHeight(m_UncrouchedHeight);
  m_LastTimeToggledCrouching = Time::time();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Height

void CCDrivenController::ChangeHeight(float targetHeight) {
  // Two height changes running at once would pull the capsule toward different targets each frame.
  if (m_HeightChange) StopCoroutine(m_HeightChange);
  m_HeightChange = StartCoroutine(C_SetHeight(targetHeight), "C_SetHeight");
}

Task CCDrivenController::C_SetHeight(float targetHeight) {
  CharacterController* cc = m_Controller.get();
  if (!cc) co_return;
  // The speed is set so that the change takes m_CrouchDuration from whatever height it starts at:
  // 2 to 1 in 0.25 s is 4 units per second. The lower bound avoids dividing by a zero duration.
  const float speed = std::fabs(targetHeight - cc->height()) / std::max(m_CrouchDuration, 1e-4f);
  while (std::fabs(cc->height() - targetHeight) > std::numeric_limits<float>::epsilon()) {
    float h = Mathf::MoveTowards(cc->height(), targetHeight, speed * Time::deltaTime());
    cc->SetHeight(h);
    // Moving the centre along with the height keeps the feet in place, so the body shrinks from
    // the top and neither sinks nor floats.
    cc->SetCenter(Vector3::up() * (h * 0.5f));
    co_await NextFrame{};
  }
}

// ---------------------------------------------------------------------------------------------
// Ladders

void CCDrivenController::OnTriggerEnter(Collider* other) {
  if (other && other->CompareTag(kLadderTag))
    if (PlayerEventHandler* p = Player()) p->NearLadders.emplace_back(other->transform());
}

void CCDrivenController::OnTriggerExit(Collider* other) {
  if (!other || !other->CompareTag(kLadderTag)) return;
  PlayerEventHandler* p = Player();
  if (!p) return;
  // The ladder that was left goes, whichever entered first.
  auto& ladders = p->NearLadders;
  for (auto it = ladders.begin(); it != ladders.end(); ++it)
    if (it->get() == other->transform()) {
      // One entry goes per exit, as one was added per enter. The loop must end here, since erasing
      // invalidates the iterator.
      ladders.erase(it);
      break;
    }
  DropLostLadders();
}

// Entries whose ladder was destroyed are removed. Left in, they would keep the list non-empty and
// hold Update in its climbing branch with no ladder to climb.
void CCDrivenController::DropLostLadders() {
  PlayerEventHandler* p = Player();
  if (!p) return;
  auto& ladders = p->NearLadders;
  ladders.erase(std::remove_if(ladders.begin(), ladders.end(), [](const Ref<Transform>& t) { return !t; }),
                ladders.end());
}

Transform* CCDrivenController::FirstLadder() {
  DropLostLadders();
  PlayerEventHandler* p = Player();
  return p && !p->NearLadders.empty() ? p->NearLadders.front().get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Body

void CCDrivenController::Update() {
  PlayerEventHandler* p = Player();
  CharacterController* cc = m_Controller.get();
  if (!p || !cc) return;
  const float dt = Time::deltaTime();
  DropLostLadders();

  m_LastCollisionFlags = cc->Move(m_CurrentVelocity * dt);
  // Landing is the first contact below after a frame off the ground. It must be handled before
  // Velocity is overwritten further down, because Land reports the fall speed stored last frame,
  // not the speed after the impact.
  if ((m_LastCollisionFlags & CollisionBelow) && !m_PreviouslyGrounded) {
    if (p->Jump.Active) p->Jump.ForceStop();
    p->Land.Send(std::fabs(p->Velocity.Get().y));
  }
  const bool grounded = cc->isGrounded();
  p->IsGrounded.Set(grounded);
  p->Velocity.Set(cc->velocity());

  if (p->NearLadders.empty()) {
    // On the ground with Jump still active neither branch runs, so the take-off velocity reaches
    // the next Move unchanged.
    if (!grounded) {
      if (p->Walk.Active) p->Walk.ForceStop();
      if (p->Run.Active) p->Run.ForceStop();
      UpdateFalling(dt);
    } else if (!p->Jump.Active) {
      UpdateMovement(dt);
    }
  } else {
    if (p->Walk.Active) p->Walk.ForceStop();
    if (p->Run.Active) p->Run.ForceStop();
    if (p->Crouch.Active) p->Crouch.TryStop();
    // Reaching a ladder ends a jump made from the ground. A jump off a ladder is left alone, as it
    // begins while that ladder is still in the list.
    if (p->Jump.Active && m_JumpedFrom == JumpedFrom::Ground) p->Jump.ForceStop();
    UpdateLadderMovement(dt);
  }
  // Stored last, because UpdateFalling needs the previous frame's value to notice a step off an
  // edge.
  m_PreviouslyGrounded = grounded;
}

void CCDrivenController::CalculateDesiredVelocity() {
  PlayerEventHandler* p = Player();
  // Without the clamp a diagonal input of (1, 1) would move about 1.41 times as fast. Shorter
  // inputs keep their length, so a half-pushed stick walks at half speed.
  Vector2 input = Vector2::ClampMagnitude(p->MovementInput.Get(), 1.f);
  if (input.sqrMagnitude() == 0) {
    m_DesiredSpeed = 0;
    m_DesiredVelocity = {};
    return;
  }
  Vector3 direction = transform()->TransformDirection({input.x, 0, input.y});
  // Later lines win: any sideways input replaces the forward speed, and any backward input
  // replaces both, so (1, -1) moves at the backward speed.
  m_DesiredSpeed = m_ForwardSpeed * p->MovementSpeedFactor.Get();
  if (input.x != 0) m_DesiredSpeed = m_SidewaysSpeed;
  if (input.y < 0) m_DesiredSpeed = m_BackwardSpeed;
  if (p->Run.Active && (m_DesiredSpeed == m_ForwardSpeed || m_DesiredSpeed == m_SidewaysSpeed))
    m_DesiredSpeed *= m_RunSpeedMultiplier;
  if (p->Crouch.Active) m_DesiredSpeed *= m_CrouchSpeedMultiplier;
  m_DesiredVelocity = direction * m_DesiredSpeed;
}

float CCDrivenController::SlopeAngle() const {
  // A zero normal means no surface has been recorded yet; it counts as flat.
  if (m_LastSurfaceNormal.sqrMagnitude() == 0) return 0;
  return Vector3::Angle(Vector3::up(), m_LastSurfaceNormal);
}

void CCDrivenController::UpdateMovement(float dt) {
  PlayerEventHandler* p = Player();
  CalculateDesiredVelocity();
  Vector3 target = InventoryOpen() ? Vector3{} : m_DesiredVelocity;
  float angle = SlopeAngle();
  float limit = m_Controller->slopeLimit();
  // The curve is read at the slope's share of the controller's limit: 30 degrees under a limit of
  // 45 reads it at about 0.67.
  target *= m_SlopeMultiplier.Evaluate(limit != 0 ? angle / limit : 0.f);

  // Walking eases toward the target. Last frame's slide is taken out first: added back every
  // frame and eased away only a little, it would pile up to many times its own speed.
  float rate = target.sqrMagnitude() > 0 ? m_Acceleration : m_Damping;
  Vector3 walk = Vector3::Lerp(m_CurrentVelocity - m_AppliedSlide, target, Mathf::Clamp01(rate * dt));

  float sqr = target.sqrMagnitude();
  // These are squared speeds, so walking starts above roughly 0.32 units per second. Walk and Run
  // exclude each other here: a run that begins stops the walk.
  if (sqr > 0.1f && !p->Walk.Active && !p->Run.Active) p->Walk.ForceStart();
  if (p->Walk.Active && (sqr < 0.1f || p->Run.Active)) p->Walk.ForceStop();

  if (p->Run.Active && (p->Stamina.Get() == 0 || p->MovementInput.Get().y < 0 || m_DesiredSpeed == 0))
    p->Run.ForceStop();

  m_AppliedSlide = {};
  if (m_EnableSliding) {
    if (angle > m_SlideLimit) {
      // Adding down to the normal gives a push downhill that is zero on flat ground and grows with
      // the slope: a normal of (0.6, 0.8, 0) gives (0.6, -0.2, 0).
      m_SlideVelocity += (m_LastSurfaceNormal + Vector3::down()) * (m_SlidingSpeed * dt);
      m_SlideVelocity = Vector3::ClampMagnitude(m_SlideVelocity, m_MaxSlideSpeed);
    } else {
      // On gentler ground the slide fades out over several frames instead of stopping dead.
      m_SlideVelocity = Vector3::Lerp(m_SlideVelocity, Vector3{}, Mathf::Clamp01(10.f * dt));
    }
    m_AppliedSlide = m_SlideVelocity;
  }
  m_CurrentVelocity = walk + m_AppliedSlide;

  if (!p->Jump.Active) m_CurrentVelocity.y = GroundHugSpeed(m_CurrentVelocity);
}

// Downward speed that keeps the body on the ground it stands on: the anti-bump speed, and on
// ground that falls away in the direction of travel also as much as the ground drops. With the
// anti-bump speed alone, going down a steep slope leaves the ground in hops, each one a landing.
float CCDrivenController::GroundHugSpeed(Vector3 velocity) const {
  const Vector3 n = m_LastSurfaceNormal;
  float drop = 0;
  // With a normal of (0.6, 0.8, 0) and a speed of 4 along x, the ground drops 4 * 0.6 / 0.8 = 3
  // per second. Uphill the result is negative and counts as 0. Near-vertical surfaces are left
  // out, as a small n.y would make the drop enormous.
  if (n.y > 0.3f) drop = std::max(0.f, (velocity.x * n.x + velocity.z * n.z) / n.y);
  return -m_AntiBumpFactor - drop;
}

void CCDrivenController::UpdateFalling(float dt) {
  PlayerEventHandler* p = Player();
  // Walked off an edge: fall from rest, not from the speed that hugged the ground.
  if (m_PreviouslyGrounded && !p->Jump.Active) m_CurrentVelocity.y = 0;
  // Air control steers; it never makes the body faster across than it was or than it is asked
  // to go, however long the fall.
  const Vector2 before{m_CurrentVelocity.x, m_CurrentVelocity.z};
  m_CurrentVelocity += m_DesiredVelocity * (m_Acceleration * m_AirControl * dt);
  // With 3 before and 5 asked for the cap is 5; with 6 before it stays 6. It covers only x and z,
  // so gravity is free to build up the fall speed.
  const float cap = std::max(before.magnitude(), Vector2(m_DesiredVelocity.x, m_DesiredVelocity.z).magnitude());
  const Vector2 across = Vector2::ClampMagnitude({m_CurrentVelocity.x, m_CurrentVelocity.z}, cap);
  m_CurrentVelocity.x = across.x;
  m_CurrentVelocity.z = across.y;
  m_CurrentVelocity.y -= m_Gravity * dt;
}

void CCDrivenController::UpdateLadderMovement(float dt) {
  PlayerEventHandler* p = Player();
  Vector2 input = Vector2::ClampMagnitude(p->MovementInput.Get(), 1.f);
  Vector3 target;
  Transform* ladder = FirstLadder();
  if (!InventoryOpen() && ladder) {
    Vector3 F = ladder->forward(), R = ladder->right(), U = ladder->up();
    Vector3 look = p->LookDirection.Get();
    // Positive when the player looks toward the ladder, negative when looking away from it.
    float d = Vector3::Dot(look, F);
    if (m_Controller->isGrounded() && ((input.y < 0 && d >= 0) || (input.y > 0 && d < 0))) {
      target = transform()->forward() * (input.y * 3.f);  // stepping off
    } else {
      // Facing away, the ladder's right is the player's left, so the sign flips to keep sideways
      // input matching the view.
      float s = d < 0 ? -1.f : 1.f;
      Vector3 move = look * (input.y * m_SpeedOnLadder) + R * (s * input.x * m_SpeedOnLadder * 0.5f);
      Vector3 across = move;
      float rr = R.sqrMagnitude();
      // Takes out the sideways part so that the rotation below turns only the rest of the move
      // onto the ladder's up or down axis. Looking level at the ladder and pressing forward
      // therefore climbs, and looking down while doing so descends.
      if (rr >= std::numeric_limits<float>::denorm_min()) across = move - R * (Vector3::Dot(move, R) / rr);
      Vector3 toward = move.y >= 0 ? U : -U;
      target = Quaternion::FromToRotation(across, toward) * move;
      // A constant push into the ladder keeps the body against it while it moves.
      if (input.sqrMagnitude() > 0) target += F;
    }
  }
  m_DesiredVelocity = target;
  // This velocity holds no slide, so the next UpdateMovement must have none to subtract.
  m_AppliedSlide = {};
  float rate = target.sqrMagnitude() > 0 ? m_Acceleration : m_Damping;
  m_CurrentVelocity = Vector3::Lerp(m_CurrentVelocity, target, Mathf::Clamp01(rate * dt));
}

void CCDrivenController::OnControllerColliderHit(const ControllerColliderHit& hit) {
  m_LastSurfaceNormal = hit.normal;
  if (hit.rigidbody && !hit.rigidbody->isKinematic() && m_Controller) {
    // A capsule held up by the body it touches has no speed of its own; push with the speed it
    // tried to move at.
    float dt = Time::deltaTime();
    float speed = std::max(m_Controller->velocity().magnitude(), dt > 0 ? hit.moveLength / dt : 0.f);
    // The small upward part lifts the pushed body slightly, and the force grows with speed: 0.1
    // units tried in 0.02 s counts as 5.
    Vector3 force = (hit.moveDirection + Vector3{0, 0.35f, 0}) * (m_PushForce * speed);
    hit.rigidbody->AddForceAtPosition(force, hit.point);
  }
}

}  // namespace Thornvale
