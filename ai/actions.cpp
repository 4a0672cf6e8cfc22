/*
 * Runs the creatures' behaviours: the actions read the body's senses and drive its movement,
 * animation and voice. The brain asks CanActivate, then calls Activate, and on later ticks
 * StillValid, OnUpdate and IsDone in that order. Chase leaves its target in the detection's
 * LastChasedTarget, where Attack picks it up. The point walkers share one list of points with two
 * parallel flag lists, and Patrol adds event listeners that can send it to a suspected place
 * before it goes back to its rounds.
 */
#include "ai/actions.h"

#include <cmath>

#include "ai/ai_brain.h"
#include "ai/ai_settings.h"
#include "ai/help_strings.h"
#include "core/audio_utils.h"
#include "core/entity_event_handler.h"
#include "core/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace Facts = HelpStrings::AI;

namespace {

constexpr ItemSelectionMethod kVoice = ItemSelectionMethod::RandomlyButExcludeLast;

// Squared, so callers compare it with a squared range and need no root.
float SqrDistance(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude(); }

}  // namespace

std::shared_ptr<Action> MakeAction(std::shared_ptr<const ActionDefinition> definition) {
  // A null definition gives an empty kind, which matches no name and ends in the plain Action.
  const std::string kind = definition ? definition->kind : std::string();
  if (kind == "Chase") return std::make_shared<Chase>(std::move(definition));
  if (kind == "Attack") return std::make_shared<Attack>(std::move(definition));
  if (kind == "Flee") return std::make_shared<Flee>(std::move(definition));
  if (kind == "Eat") return std::make_shared<Eat>(std::move(definition));
  if (kind == "FindFood") return std::make_shared<FindFood>(std::move(definition));
  if (kind == "Patrol") return std::make_shared<Patrol>(std::move(definition));
  return std::make_shared<Action>(std::move(definition));
}

void TurnToward(Transform& self, Vector3 target, float rate) {
  Vector3 flat = target - self.position();
  // Dropping the height difference keeps the creature upright when the target stands higher or
  // lower.
  flat.y = 0;
  // With the target straight above or below there is no direction left to look in.
  if (flat.sqrMagnitude() < 1e-6f) return;
  // The blend covers a share of the remaining turn: at rate 5 and a frame of 0.02 s that is a
  // tenth, so the turn slows as it nears the target.
  self.SetRotation(Quaternion::Slerp(self.rotation(), Quaternion::LookRotation(flat), Time::deltaTime() * rate));
}

// --- Chase ------------------------------------------------------------------------------------

void Chase::OnStart(AIBrain& brain) {
  Action::OnStart(brain);
  ResetValues();
}

// This check also chooses: it stores the target that Activate, OnUpdate and IsDone use, and
// publishes it for Attack. The brain may ask it more than once before the chase starts, so the
// pick can change between calls.
bool Chase::CanActivate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return Action::CanActivate(brain);
  EntityDetection& detection = body->Detection();
  if (!detection.HasTarget()) return false;
  m_Target = detection.GetRandomTarget();
  detection.LastChasedTarget = m_Target ? m_Target->gameObject() : nullptr;
  return static_cast<bool>(m_Target);
}

void Chase::Activate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  Transform* target = m_Target.get();
  if (!body || !target) return;
  body->Movement().MoveTo(target->position(), true);
  // A chase that starts within 3.5 units begins without the first scream.
  if (Vector3::Distance(brain.transform()->position(), target->position()) > 3.5f)
    m_InitialScreamAudio.Play(kVoice, body->GetAudioSource(), 1.f);
}

void Chase::OnUpdate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  Transform* target = m_Target.get();
  if (!body || !target) return;
  EntityMovement& movement = body->Movement();
  // The target moves, so the destination is set anew on each update.
  movement.MoveTo(target->position(), true);
  NavMeshAgent* agent = movement.Agent();
  if (!agent) return;
  // This is a squared speed: 0.01 means slower than 0.1 units per second.
  if (agent->velocity().sqrMagnitude() < 0.01f) {
    // Standing (next to the player, or stuck): face him instead of the way the path went.
    body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_RUN, false);
    // The agent would otherwise turn the body along its path and work against TurnToward.
    agent->updateRotation = false;
    TurnToward(*brain.transform(), target->position(), 5);
  } else {
    agent->updateRotation = true;
    body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_RUN, true);
    const float now = Time::time();
    if (now > m_NextScreamTime) {
      m_ScreamingAudio.Play(kVoice, body->GetAudioSource(), 1.f);
      // The pause is drawn anew after each scream, from 0.7 to 1.2 s by default. The timer starts
      // at 0, so the first moving update after time 0 screams at once.
      m_NextScreamTime = now + Random::RangeFloat(m_ScreamInterval.x, m_ScreamInterval.y);
    }
  }
}

bool Chase::StillValid(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return true;
  if (body->Detection().HasTarget() && m_Target) return true;
  // The chase is about to be dropped, so the run animation and the agent's own turning are put
  // back here.
  body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_RUN, false);
  if (NavMeshAgent* agent = body->Movement().Agent()) agent->updateRotation = true;
  return false;
}

// Covers a chase that is cut off while standing, when the agent's turning is switched off.
void Chase::OnDeactivation(AIBrain& brain) {
  if (AISettings* body = brain.Settings())
    if (NavMeshAgent* agent = body->Movement().Agent()) agent->updateRotation = true;
}

bool Chase::IsDone(AIBrain& brain) {
  AISettings* body = brain.Settings();
  Transform* target = m_Target.get();
  if (!body || !target) return false;
  NavMeshAgent* agent = body->Movement().Agent();
  if (!agent || !body->Movement().ReachedDestination()) return false;
  // The end of the path may lie away from the player, so the real distance must be inside the
  // stopping distance too; with 2 units, the squared distance must be under 4.
  return SqrDistance(brain.transform()->position(), target->position()) < agent->stoppingDistance * agent->stoppingDistance;
}

// --- Attack -----------------------------------------------------------------------------------

bool Attack::CanActivate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return Action::CanActivate(brain);
  // Distance is not asked here; StillValid runs before each update and checks it whenever a new
  // swing is due.
  return body->Detection().HasTarget();
}

void Attack::Activate(AIBrain& brain) {
  // The target is the one Chase::CanActivate stored, so this relies on Chase having been asked
  // earlier. With none stored, StillValid ends the attack once no swing is under way.
  if (AISettings* body = brain.Settings()) m_Target = body->Detection().LastChasedTarget;
}

void Attack::OnUpdate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return;
  const float now = Time::time();
  if (now > m_NextTimeCanAttack) {
    body->Animation().SetTrigger(Facts::ANIMATOR_PARAM_ATTACK);
    // This time also marks the end of the swing for StillValid and IsDone: a swing at 10.0 with
    // the default 0.8 holds the attack until after 10.8.
    m_NextTimeCanAttack = now + m_AttackInterval;
  }
  // Stands outside the timer, so the creature keeps facing a target that walks around it between
  // swings.
  if (GameObject* target = m_Target.get()) TurnToward(*brain.transform(), target->transform()->position(), 5);
}

bool Attack::StillValid(AIBrain& brain) {
  // A swing under way is never cut off.
  if (Time::time() <= m_NextTimeCanAttack) return true;
  AISettings* body = brain.Settings();
  GameObject* target = m_Target.get();
  // Without a body the attack stays valid; a body without a target ends it.
  if (!body || !target) return !body;
  return Vector3::Distance(brain.transform()->position(), target->transform()->position()) < m_MinAttackDistance &&
         body->Detection().HasTarget();
}

// The kill alone is not enough: the last swing runs out its interval first.
bool Attack::IsDone(AIBrain&) { return m_HasKilledPlayer && Time::time() > m_NextTimeCanAttack; }

// --- Flee -------------------------------------------------------------------------------------

bool Flee::CanActivate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return Action::CanActivate(brain);
  if (!body->Detection().HasTarget()) return false;
  Transform* target = body->Detection().GetRandomTarget();
  // The distance limit holds only for starting; once running, the flight goes on as long as a
  // target is sensed.
  return target && Vector3::Distance(brain.transform()->position(), target->position()) < m_MinFleeDistance;
}

void Flee::OnUpdate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return;
  Transform* target = body->Detection().GetRandomTarget();
  if (!target) return;
  const Vector3 self = brain.transform()->position();
  // The player's position mirrored through the creature: at x 5 with the player at x 3 it heads
  // for x 7. It is worked out anew on each update, so the goal keeps moving ahead.
  m_FleePosition = self + (self - target->position());
  Vector3 to = m_FleePosition;
  // Away from the player, but somewhere it can run to (not into the lake or over the rim).
  NavMeshHit hit;
  // With no mesh within 10 units the raw point is used; m_FleePosition keeps the unsnapped point
  // either way.
  if (NavMesh::SamplePosition(to, hit, PointBased::kSnapDistance)) to = hit.position;
  body->Movement().MoveTo(to, true);
  const float now = Time::time();
  // The start value of -1e9 lets the first update scream at once; after that the interval, 3 s by
  // default, has to pass.
  if (now > m_LastTimeScreamed + m_ScreamInterval) {
    m_ScreamAudio.Play(kVoice, body->GetAudioSource(), 1.f);
    m_LastTimeScreamed = now;
  }
}

void Flee::OnDeactivation(AIBrain& brain) {
  if (AISettings* body = brain.Settings()) body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_RUN, false);
}

bool Flee::StillValid(AIBrain& brain) {
  AISettings* body = brain.Settings();
  return !body || body->Detection().HasTarget();
}

bool Flee::IsDone(AIBrain& brain) {
  AISettings* body = brain.Settings();
  return body && !body->Detection().HasTarget();
}

// --- Eat --------------------------------------------------------------------------------------

void Eat::Activate(AIBrain& brain) {
  // Clears the done flag of an earlier meal. It also zeroes the start time, so the real one has to
  // be set afterwards.
  ResetValues();
  if (AISettings* body = brain.Settings()) body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_EAT, true);
  m_EatStartTime = Time::time();
}

void Eat::OnUpdate(AIBrain& brain) {
  const float now = Time::time();
  // The done flag keeps one meal from feeding twice. Begun at 10 with the default 6 s, the meal
  // ends on the first update after 16.
  if (m_IsDoneEating || now - m_EatStartTime <= m_EatTime) return;
  if (AISettings* body = brain.Settings()) {
    body->Vitals().Feed(now);
    body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_EAT, false);
    // The feeding time is stored before hunger is cleared, so code that reacts to IsHungry reads
    // the new time.
    if (AIEventHandler* hub = brain.AI()) {
      hub->LastFedTime.Set(now);
      hub->IsHungry.Set(false);
    }
  }
  // Set without a body too, so a brain on its own can finish the meal.
  m_IsDoneEating = true;
}

// An interrupted meal stops the animation but feeds nothing.
void Eat::OnDeactivation(AIBrain& brain) {
  if (AISettings* body = brain.Settings()) body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_EAT, false);
}

// --- points -----------------------------------------------------------------------------------

std::vector<Vector3> PointBased::GeneratePoints(Vector3 centre, int amount, float radius, float spacing) {
  std::vector<Vector3> points;
  for (int i = 0; i < amount; ++i) {
    const Vector3 r = Random::insideUnitSphere();
    // Only x and z of the random vector count. The height stays the centre's until the point is
    // snapped to the mesh.
    Vector3 p{centre.x + r.x * radius, centre.y, centre.z + r.z * radius};
    if (!points.empty()) {
      const float d = Vector3::Distance(p, points.back());
      if (d < spacing) {
        p.x += d;
        p.z += d;
      }
    }
    points.push_back(p);
  }
  return points;
}

void PointBased::OnStart(AIBrain& brain) {
  Action::OnStart(brain);
  m_PointPositions.clear();
  if (m_UsePredefinedPoints) {
    Scene* scene = brain.scene();
    if (scene)
      for (GameObject* go : scene->FindGameObjectsWithTag(m_PointTag)) m_PointPositions.push_back(go->transform()->position());
    if (m_PointPositions.empty()) Log::Error(std::string(kNoWaypointsFormat) + m_PointTag + " have been setup", &brain);
  } else if (brain.gameObject()) {
    m_PointPositions = GeneratePoints(brain.transform()->position(), m_PointAmount, static_cast<float>(m_PointMaxRadius),
                                      kMinPointSpacing);
  }
  // Both flag lists run parallel to the points, so they are rebuilt together with them and one
  // index serves all three. Points given up earlier get a new chance here.
  m_Snapped.assign(m_PointPositions.size(), false);
  m_Unreachable.assign(m_PointPositions.size(), false);
  m_CurrentIndex = 0;
}

// A point not tried yet counts as reachable; an empty list has none.
bool PointBased::HasReachablePoint() const {
  for (bool unreachable : m_Unreachable)
    if (!unreachable) return true;
  return false;
}

bool PointBased::CanActivate(AIBrain& brain) {
  if (!brain.Settings()) return Action::CanActivate(brain);
  return HasReachablePoint();
}

void PointBased::ChooseNextPoint() {
  const int n = static_cast<int>(m_PointPositions.size());
  // No points: nothing to choose (a modulo by zero). One point: it stays the current one.
  if (n <= 1) {
    m_CurrentIndex = 0;
    return;
  }
  // With four points and index 1, Sequenced gives 2, while Random adds 1 to a draw of 0, 1 or 2
  // and gives 2, 3 or 0, so it does not pick the current point again.
  switch (m_PointSequence) {
    case ET::PointOrder::Sequenced: m_CurrentIndex = (m_CurrentIndex + 1) % n; break;
    // Uniform over the other points, in one draw.
    case ET::PointOrder::Random: m_CurrentIndex = (m_CurrentIndex + 1 + Random::RangeInt(0, n - 1)) % n; break;
    // An order we do not know takes the first point once, instead of drawing for ever.
    default: m_CurrentIndex = 0; break;
  }
}

// False also covers a missing body and an empty list, so it does not by itself mean that the point
// was marked unreachable.
bool PointBased::MoveToCurrentPoint(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body || m_PointPositions.empty()) return false;
  const auto i = static_cast<std::size_t>(m_CurrentIndex);
  if (m_Unreachable[i]) return false;
  // While no mesh is active the raw point is used and stays unsnapped, so it is still checked if a
  // mesh becomes active later.
  if (!m_Snapped[i] && NavMesh::Active()) {
    // Once per point: onto the mesh, and only if a whole path leads there (the world does not
    // move, so a point on a rock top or across the water stays out of reach).
    NavMeshHit hit;
    // The path is only looked at here; its corners keep their room for the next point.
    thread_local NavMeshPath path;
    // The order matters: the path search needs the snapped position, and the status is read only
    // after that search. A partial path counts as unreachable, and the mark stays until the next
    // OnStart.
    if (!NavMesh::SamplePosition(m_PointPositions[i], hit, kSnapDistance) ||
        !NavMesh::CalculatePath(brain.transform()->position(), hit.position, path) ||
        path.status != NavMeshPathStatus::PathComplete) {
      m_Unreachable[i] = true;
      return false;
    }
    // Storing the snapped position lets later calls skip both searches.
    m_PointPositions[i] = hit.position;
    m_Snapped[i] = true;
  }
  body->Movement().MoveTo(m_PointPositions[i], m_IsUrgent);
  return true;
}

void PointBased::SkipUnreachable(AIBrain& brain) {
  // On to the next point that can be reached, each tried once; with none left StillValid gives up.
  const int n = static_cast<int>(m_PointPositions.size());
  // Goes in list order whatever m_PointSequence says: from index 2 of 4 it tries 3, 0, 1 and last
  // 2 again.
  for (int tries = 0; tries < n && HasReachablePoint(); ++tries) {
    m_CurrentIndex = (m_CurrentIndex + 1) % n;
    if (MoveToCurrentPoint(brain)) return;
  }
}

void PointBased::Activate(AIBrain& brain) {
  // Each start picks a new point first, unlike Patrol, which keeps its old one.
  ChooseNextPoint();
  if (!MoveToCurrentPoint(brain)) SkipUnreachable(brain);
}

void PointBased::OnUpdate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body || m_PointPositions.empty()) return;
  // Usually this repeats the order for the same point. The skip is needed when the point's check
  // fails only now, such as after a mesh has become active.
  if (!MoveToCurrentPoint(brain)) {
    SkipUnreachable(brain);
    return;
  }
}

void PointBased::OnDeactivation(AIBrain& brain) {
  if (AISettings* body = brain.Settings())
    body->Animation().ToggleBool(m_IsUrgent ? Facts::ANIMATOR_PARAM_RUN : Facts::ANIMATOR_PARAM_WALK, false);
}

bool PointBased::StillValid(AIBrain&) { return HasReachablePoint(); }

bool PointBased::IsDone(AIBrain& brain) {
  AISettings* body = brain.Settings();
  return body && body->Movement().ReachedDestination();
}

// --- FindFood ---------------------------------------------------------------------------------

void FindFood::OnStart(AIBrain& brain) {
  PointBased::OnStart(brain);
  // Activate chooses again, so this only shifts the index that the first choice starts from.
  ChooseNextPoint();
}

bool FindFood::CanActivate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return Action::CanActivate(brain);
  // Hunger is read from the vitals here, not from the world state fact.
  return HasReachablePoint() && body->Vitals().IsHungry();
}

// --- Patrol -----------------------------------------------------------------------------------

std::unique_ptr<Action> Patrol::Clone() const {
  auto copy = std::make_unique<Patrol>(*this);
  // The copy constructor also takes over the link to the brain, the listeners and m_Self. Left in
  // place, a shared m_Self would let the copy's destructor cut off the original, and the
  // subscribed flags would keep the copy from adding its own listeners.
  copy->m_Brain = nullptr;
  copy->m_HurtListener = {};
  copy->m_GunshotListener = {};
  copy->m_Listening = copy->m_HurtSubscribed = copy->m_GunshotSubscribed = false;
  copy->m_Self.reset();
  copy->m_SuspectedTarget.reset();
  return copy;
}

void Patrol::OnStart(AIBrain& brain) {
  PointBased::OnStart(brain);
  m_Brain = &brain;
  m_SuspectedTarget.reset();
  m_Waiting = false;
}

void Patrol::Activate(AIBrain& brain) {
  m_Brain = &brain;
  if (!brain.Settings()) return;  // no body: nothing to walk or listen with
  // Back to the point it was heading for, not a new one.
  if (!m_PointPositions.empty() && !MoveToCurrentPoint(brain)) SkipUnreachable(brain);
  // Patrols start and stop many times in a creature's life: the listeners are added once, for as
  // long as the brain lives, and heed what they hear only while the patrol runs. They reach the
  // patrol through m_Self, which forgets it when it goes (a brain set up again makes new actions).
  if (!m_Self) m_Self = std::make_shared<Patrol*>(this);
  // The flag is set only after subscribing, so a brain that has no entity yet is tried again on
  // the next start.
  if (EntityEventHandler* entity = brain.Entity(); entity && !m_HurtSubscribed) {
    m_HurtListener = Callback<void(HealthEventData&)>(&brain, [self = m_Self](HealthEventData& d) {
      if (*self) (*self)->On_Hurt(d);
    });
    entity->ChangeHealth.AddListener(m_HurtListener);
    m_HurtSubscribed = true;
  }
  if (AudioUtils* audio = GameController::Audio<AudioUtils>(); audio && !m_GunshotSubscribed) {
    m_GunshotListener = Callback<void()>(&brain, [self = m_Self] {
      if (*self) (*self)->OnChanged_LastGunshot();
    });
    audio->LastGunshot.AddChangeListener(m_GunshotListener);
    m_GunshotSubscribed = true;
  }
  m_Listening = true;
}

void Patrol::On_Hurt(HealthEventData& data) {
  // Only a loss of health counts; a Delta of zero or more is ignored.
  if (!m_Listening || data.Delta >= 0) return;
  // The place is taken once, at the hit, and does not follow the attacker. With no attacker known,
  // an earlier suspicion stays as it was.
  if (EntityEventHandler* attacker = data.Damager.get()) m_SuspectedTarget = attacker->transform()->position();
}

void Patrol::OnChanged_LastGunshot() {
  AudioUtils* audio = GameController::Audio<AudioUtils>();
  AISettings* body = m_Brain ? m_Brain->Settings() : nullptr;
  if (!m_Listening || !audio || !body) return;
  const Vector3 shot = audio->LastGunshot.Get().Position;
  const float range = static_cast<float>(body->Detection().HearRange());
  // Both sides are squared: a hearing range of 20 accepts shots at a squared distance under 400. A
  // later shot replaces an earlier suspicion.
  if (SqrDistance(shot, m_Brain->transform()->position()) < range * range) m_SuspectedTarget = shot;
}

void Patrol::OnUpdate(AIBrain& brain) {
  AISettings* body = brain.Settings();
  if (!body) return;
  EntityMovement& movement = body->Movement();
  const float now = Time::time();
  // A suspicion comes before the rounds and survives a stop of the patrol: Activate leaves it
  // alone, while reaching the place or a new OnStart clears it.
  if (m_SuspectedTarget) {
    // The order goes out only when the destination is 0.00001 units or more away from the
    // suspected place, so a walk already heading there is not ordered again.
    if (SqrDistance(movement.CurrentDestination(), *m_SuspectedTarget) >= 1e-10f) movement.MoveTo(*m_SuspectedTarget, false);
    if (movement.ReachedDestination()) {
      m_SuspectedTarget.reset();
      // Back to its rounds: the point it was on its way to.
      if (!m_PointPositions.empty()) MoveToCurrentPoint(brain);
    }
  } else if (!m_PointPositions.empty() && movement.ReachedDestination()) {
    // The first update after arrival starts a pause, 8 to 15 s by default, and a later one past
    // its end moves on. A pause broken off by a suspicion keeps its end time, so the creature may
    // leave again as soon as it is back.
    if (!m_Waiting) {
      m_Waiting = true;
      m_NextMoveTime = now + Random::RangeFloat(m_WaitTime.x, m_WaitTime.y);
    } else if (now > m_NextMoveTime) {
      ChooseNextPoint();
      if (!MoveToCurrentPoint(brain)) SkipUnreachable(brain);
      m_Waiting = false;
    }
  } else if (!m_PointPositions.empty() && !m_Waiting) {
    PointBased::OnUpdate(brain);
  }
  // Stands outside the branches, so the voice plays while walking, waiting and investigating
  // alike.
  if (now > m_LastAudioPlayTime + m_AudioPlayInterval) {
    m_LastAudioPlayTime = now;
    m_Audio.Play(kVoice, body->GetAudioSource(), 1.f);
  }
}

void Patrol::StopListening() { m_Listening = false; }

Patrol::~Patrol() {
  // Callbacks that are still subscribed share this slot; from here on they find null instead of a
  // dead patrol.
  if (m_Self) *m_Self = nullptr;
}

void Patrol::OnDeactivation(AIBrain& brain) {
  if (AISettings* body = brain.Settings()) {
    body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_WALK, false);
    body->Animation().ToggleBool(Facts::ANIMATOR_PARAM_RUN, false);
    if (AudioSource* voice = body->GetAudioSource()) voice->Stop();
  }
  // The listeners stay subscribed; with the flag down they drop what they hear until the next
  // Activate.
  StopListening();
}

}  // namespace Thornvale
