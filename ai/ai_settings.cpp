/*
 * Gives a creature its body: it moves through the navigation agent, looks for players, keeps the
 * time until hunger, drives the animator and deals the melee hit. AISettings::Initialize links the
 * parts to the brain on the same object and hands that brain two senses; until it has succeeded,
 * Update returns early. After that a frame's Update runs detection and then hunger, and both write
 * their facts into the brain's world state. Movement is driven by its callers instead, and reaches
 * the animator through the brain's Settings().
 */
#include "ai/ai_settings.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_brain.h"
#include "ai/help_strings.h"
#include "core/game_controller.h"
#include "core/health_event_data.h"
#include "core/player_event_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"
#include "world/sound_type.h"
#include "world/surface_data.h"
#include "world/surface_database.h"

namespace Thornvale {

namespace Facts = HelpStrings::AI;

// --- movement ---------------------------------------------------------------------------------

void EntityMovement::Initialize(AIBrain& brain) {
  m_Brain = &brain;
  m_Agent = brain.GetComponent<NavMeshAgent>();
  // Until the first MoveTo the creature's own position stands as its destination.
  m_CurrentDestination = brain.transform()->position();
}

void EntityMovement::Update(Transform&) {
  // The engine's agent moves the creature's transform itself, so there is no separate simulated
  // body that could wander off and need pulling back.
}

NavMeshPath EntityMovement::MoveTo(Vector3 position, bool fastMove) {
  // A destination that moved less than half a metre keeps the path under way: asking again every
  // frame would keep the path pending for ever (and cost a search each time).
  if (NavMeshAgent* agent = m_Agent.get())
    if (!m_HasRequest || (position - m_SentDestination).sqrMagnitude() >= kResendDistance * kResendDistance) {
      // The distance is measured from the last point sent, not from the last one asked for, so
      // small steps add up: a target creeping 0.2 m per call is 0.6 m away on the third call, 0.36
      // against 0.25 squared, and is sent again.
      agent->SetDestination(position);
      m_SentDestination = position;
      m_HasRequest = true;
    }
  m_CurrentDestination = position;
  EntityAnimation* animation = m_Brain && m_Brain->Settings() ? &m_Brain->Settings()->Animation() : nullptr;
  // Running needs the animator's run parameter; without it a fast move falls back to walking. With
  // neither parameter the agent keeps its speed and the movement state stays as it was.
  if (fastMove && animation && animation->ParameterExists(Facts::ANIMATOR_PARAM_RUN))
    ChangeMovementState(m_RunSpeed, Facts::ANIMATOR_PARAM_RUN, true, ET::AIMovementState::Running);
  else if (animation && animation->ParameterExists(Facts::ANIMATOR_PARAM_WALK))
    ChangeMovementState(m_WalkSpeed, Facts::ANIMATOR_PARAM_WALK, true, ET::AIMovementState::Walking);
  return {};
}

// Sets speed, animation and recorded state together, because ReachedDestination later uses the
// recorded state to choose which animation bool to switch off.
void EntityMovement::ChangeMovementState(float speed, const char* animName, bool animValue, ET::AIMovementState newState) {
  if (NavMeshAgent* agent = m_Agent.get()) agent->speed = speed;
  if (m_Brain && m_Brain->Settings()) {
    EntityAnimation& animation = m_Brain->Settings()->Animation();
    // A runner stops walking and a walker stops running: one movement animation at a time.
    if (newState == ET::AIMovementState::Running) animation.ToggleBool(Facts::ANIMATOR_PARAM_WALK, false);
    if (newState == ET::AIMovementState::Walking) animation.ToggleBool(Facts::ANIMATOR_PARAM_RUN, false);
    animation.ToggleBool(animName, animValue);
  }
  m_MovementState = newState;
}

bool EntityMovement::ReachedDestination(bool isStop) {
  NavMeshAgent* agent = m_Agent.get();
  // Without a computed path the agent's remaining distance reads 0: that is not arriving.
  if (!agent || !agent->isOnNavMesh() || agent->pathPending()) return false;
  // The floor of 0.05 m lets an agent with a stopping distance of 0 still count as arrived, since
  // it may halt a hair short of the point.
  const bool reached = agent->remainingDistance() <= std::max(agent->stoppingDistance, 0.05f);
  // The Idle test makes the stop happen once per movement, so asking again after arrival leaves
  // the animator alone.
  if (reached && isStop && m_MovementState != ET::AIMovementState::Idle) {
    if (m_Brain && m_Brain->Settings()) {
      EntityAnimation& animation = m_Brain->Settings()->Animation();
      animation.ToggleBool(m_MovementState == ET::AIMovementState::Running ? Facts::ANIMATOR_PARAM_RUN
                                                                           : Facts::ANIMATOR_PARAM_WALK,
                           false);
    }
    m_MovementState = ET::AIMovementState::Idle;
  }
  return reached;
}

// --- detection --------------------------------------------------------------------------------

void EntityDetection::Initialize(Transform& transform) {
  m_Transform = &transform;
  m_VisibleTargets.reserve(2);
  m_StillInRangeTargets.reserve(2);
  m_InRange.reserve(16);
}

// The eye transform wins if one is set; otherwise the eyes sit m_EyeHeight above the body's
// origin, and with no body the result is the zero vector.
Vector3 EntityDetection::EyePosition() const {
  if (Transform* eyes = m_Eyes.get()) return eyes->position();
  Transform* body = m_Transform.get();
  return body ? body->position() + Vector3{0, m_EyeHeight, 0} : Vector3{};
}

Vector3 EntityDetection::EyeForward() const {
  if (Transform* eyes = m_Eyes.get()) return eyes->forward();
  Transform* body = m_Transform.get();
  return body ? body->forward() : Vector3::forward();
}

// Runs a full search at most once per m_TargetSearchDelay. The frames between only forget
// destroyed players, so the fact in the world state is refreshed by full passes alone, while
// HasTarget() answers at once.
void EntityDetection::Update(AIBrain& brain) {
  if (m_TargetSearchDelay <= 0) return;
  const float now = Time::time();
  if (now - m_LastTargetFindTime < m_TargetSearchDelay) {
    DropDestroyed();
    return;
  }
  GetVisibleTargets();
  // Must follow GetVisibleTargets, which fills both the sightings and the m_InRange list this step
  // compares against.
  GetTargetsStillInRange();
  m_LastTargetFindTime = now;
  StateData::OverrideValue(Facts::IS_PLAYER_IN_SIGHT, HasTarget(), brain.WorldState());
}

// Const so that the const queries can tidy up before answering; that is why both lists are
// mutable.
void EntityDetection::DropDestroyed() const {
  std::erase_if(m_VisibleTargets, [](const Ref<GameObject>& t) { return !t; });
  std::erase_if(m_StillInRangeTargets, [](const Ref<GameObject>& t) { return !t; });
}

bool EntityDetection::HasTarget() const {
  DropDestroyed();
  return !m_StillInRangeTargets.empty();
}

bool EntityDetection::HasVisibleTarget() const {
  DropDestroyed();
  return !m_VisibleTargets.empty();
}

Transform* EntityDetection::GetRandomTarget() const {
  // Clearing out destroyed players first is what allows the chosen entry to be dereferenced below
  // without a check.
  DropDestroyed();
  if (m_StillInRangeTargets.empty()) return nullptr;
  const int i = Random::RangeInt(0, static_cast<int>(m_StillInRangeTargets.size()));
  return m_StillInRangeTargets[static_cast<std::size_t>(i)]->transform();
}

// The returned list is reused by the next call and holds plain pointers, so read it within the
// same pass and don't store it.
const std::vector<Collider*>& EntityDetection::GetCollidersInRange() {
  m_InRange.clear();
  if (Transform* body = m_Transform.get())
    Physics::OverlapSphere(body->position(), static_cast<float>(m_ViewRadius), m_InRange, m_SpotMask,
                           QueryTriggerInteraction::Ignore);
  return m_InRange;
}

void EntityDetection::GetVisibleTargets() {
  m_VisibleTargets.clear();
  const Vector3 eyes = EyePosition(), forward = EyeForward();
  // The division is between whole numbers: 180 gives 90 degrees to either side, while 75 gives 37.
  const float halfAngle = static_cast<float>(m_ViewAngle / 2);
  for (Collider* collider : GetCollidersInRange()) {
    GameObject* go = collider->gameObject();
    if (!go->GetComponent<PlayerEventHandler>()) continue;
    // Aims a metre above the player's origin, so that the ray does not run along the ground at his
    // feet.
    const Vector3 aim = go->transform()->position() + Vector3{0, 1, 0};
    const Vector3 toAim = aim - eyes;
    const Vector3 direction = toAim.normalized();
    if (Vector3::Angle(forward, direction) >= halfAngle) continue;
    // The ray ends at the aim point, so an obstacle behind the player does not hide him.
    if (Physics::Raycast(eyes, direction, toAim.magnitude(), m_ObstacleMask, QueryTriggerInteraction::Ignore)) continue;
    // A player with several colliders turns up several times in the sphere but is listed once.
    if (std::find(m_VisibleTargets.begin(), m_VisibleTargets.end(), go) == m_VisibleTargets.end())
      m_VisibleTargets.emplace_back(go);
  }
}

void EntityDetection::GetTargetsStillInRange() {
  // Once seen, a player stays a target while inside the radius, even behind the creature.
  for (const Ref<GameObject>& seen : m_VisibleTargets)
    if (seen && std::find(m_StillInRangeTargets.begin(), m_StillInRangeTargets.end(), seen) == m_StillInRangeTargets.end())
      m_StillInRangeTargets.push_back(seen);
  // A remembered player is kept as long as one of his colliders is among those found in this pass;
  // leaving the radius forgets him until he is seen again.
  std::erase_if(m_StillInRangeTargets, [this](const Ref<GameObject>& target) {
    if (!target) return true;
    for (Collider* c : m_InRange)
      if (c->gameObject() == target.get()) return false;
    return true;
  });
}

// --- hunger -----------------------------------------------------------------------------------

void AIVitals::Update(AIBrain& brain) {
  // Hunger stays on until Feed clears it. Fed at 50 s with the default 120 s, the creature is
  // hungry again once the clock passes 170.
  if (!m_IsHungry && Time::time() - m_LastTimeFed > m_HungerRegenerationTime) m_IsHungry = true;
  StateData::OverrideValue(Facts::IS_HUNGRY, m_IsHungry, brain.WorldState());
}

// --- animator access --------------------------------------------------------------------------

void EntityAnimation::Initialize(AIBrain& brain) {
  m_Brain = &brain;
  m_Animator = brain.GetComponent<Animator>();
  // The animator often sits on a child model, so the children are searched when the creature's own
  // object has none.
  if (!m_Animator) m_Animator = brain.gameObject()->GetComponentInChildren<Animator>(true);
}

bool EntityAnimation::ParameterExists(std::string_view name) const {
  Animator* animator = m_Animator.get();
  return animator && animator->HasParameter(name);
}

// A parameter the animator lacks is skipped silently, so creatures with simpler animators can
// share the same actions; IsBoolToggled logs an error instead.
void EntityAnimation::SetTrigger(std::string_view name) {
  if (ParameterExists(name)) m_Animator->SetTrigger(name);
}

void EntityAnimation::ToggleBool(std::string_view name, bool value) {
  if (ParameterExists(name)) m_Animator->SetBool(name, value);
}

bool EntityAnimation::IsBoolToggled(std::string_view name) const {
  if (!ParameterExists(name)) {
    Log::Error(std::string(kMissingParameterFormat) + std::string(name) + " does not exist.");
    return false;
  }
  return m_Animator->GetBool(name);
}

// --- the component ----------------------------------------------------------------------------

void AISettings::Awake() {
  // These names must match the events placed in the animation clips, since the binding is made by
  // name.
  BindAnimationEvent("OnAnimationDamage", [this](const AnimationEvent&) { OnAnimationDamage(); });
  BindAnimationEvent("PlayAttackSounds", [this](const AnimationEvent&) { PlayAttackSounds(); });
}

void AISettings::Start() { Initialize(); }

// Can be called early by set-up code and again from Start: once it has succeeded, further calls do
// nothing.
void AISettings::Initialize() {
  if (m_Initialized) return;
  AIBrain* brain = GetComponent<AIBrain>();
  if (!brain) {
    Log::Error("The creature " + gameObject()->name() + " has settings but no brain; its body stays still.", this);
    SetEnabled(false);
    return;
  }
  m_Brain = brain;
  m_Movement.Initialize(*brain);
  m_Detection.Initialize(*transform());
  m_Animation.Initialize(*brain);
  // The brain asks the body what it perceives.
  Ref<AISettings> self(this);
  // The senses hold a Ref rather than a bare pointer, so a brain that outlives its body gets false
  // for both.
  brain->m_HasTargetSense = [self] { return self && self->m_Detection.HasTarget(); };
  brain->m_IsHungrySense = [self] { return self && self->m_Vitals.IsHungry(); };
  m_Initialized = true;
}

void AISettings::Update() {
  AIBrain* brain = m_Brain.get();
  if (!brain) return;
  m_Movement.Update(*transform());
  m_Detection.Update(*brain);
  m_Vitals.Update(*brain);
}

// Hits the player picked by the last chase, whether or not he is currently seen. With the default
// reach of 2 m, a player at exactly 2 m is missed.
void AISettings::OnAnimationDamage() {
  GameObject* target = m_Detection.LastChasedTarget.get();
  EntityEventHandler* entity = target ? target->GetComponent<EntityEventHandler>() : nullptr;
  if (!entity) return;
  const Vector3 self = transform()->position(), forward = transform()->forward();
  const Vector3 there = target->transform()->position();
  Vector3 flat = there - self;
  // Height is left out of the angle, so a player on a slope still counts as in front; the distance
  // test does include it. The angle allows just under 60 degrees to either side.
  flat.y = 0;
  if (Vector3::Angle(forward, flat) >= 60 || Vector3::Distance(self, there) >= m_MaxAttackDistance) return;

  // Damage is a negative change of health, -25 by default; the hit point lies 1 m up and half a
  // metre ahead of the creature.
  HealthEventData hit(-m_HitDamage, Entity(), self + Vector3{0, 1, 0} + forward * 0.5f, there - self, 0);
  entity->ChangeHealth.Try(hit);

  // The sound comes from the surface of whatever was struck, and is skipped if the collider, the
  // database or the surface is not found.
  if (Collider* collider = target->GetComponent<Collider>())
    if (auto surfaces = GameController::SurfaceDatabase())
      if (SurfaceData* surface = surfaces->GetSurfaceData(collider, there + Vector3{0, 1, 0}, -1))
        surface->PlaySound(ItemSelectionMethod::RandomlyButExcludeLast, SoundType::Hit, 1.f, there + Vector3{0, 1.5f, 0});
}

void AISettings::PlayAttackSounds() {
  m_AttackSounds.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.f);
}

}  // namespace Thornvale
