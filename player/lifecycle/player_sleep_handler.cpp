/*
 * Carries the player through a night's sleep. The StartSleeping request ends in Try_StartSleeping,
 * which copies the bag's places and starts C_Sleep. That coroutine switches the listed parts off,
 * advances the clock to the wake-up hour while easing the body onto the bag, then eases it back
 * and restores everything. Death stops the coroutine halfway, so On_Death does part of the
 * restoring and On_Respawn does the rest.
 */
#include "player/lifecycle/player_sleep_handler.h"

#include <algorithm>

#include "core/player_event_handler.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "player/lifecycle/sleeping_bag.h"
#include "world/time_of_day.h"

namespace Thornvale {
namespace {

// Component-wise blend, renormalised: the sleeper turns onto the bag and back.
Quaternion Toward(const Quaternion& from, const Quaternion& to, float t) {
  Quaternion q{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
               from.w + (to.w - from.w) * t};
  return q.normalized();
}

}  // namespace

// The remainder of a negative number is negative in C++, hence the added 24: from 22 to 8 gives
// -14, then 10. Equal hours give 0.
int PlayerSleepHandler::HoursToSleep(int hour, int getUpHour) { return ((getUpHour - hour) % 24 + 24) % 24; }

void PlayerSleepHandler::Awake() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  player->StartSleeping.SetTryer(this, &PlayerSleepHandler::Try_StartSleeping);
  player->Death.AddListener(this, &PlayerSleepHandler::On_Death);
  player->Respawn.AddListener(this, &PlayerSleepHandler::On_Respawn);
}

bool PlayerSleepHandler::Try_StartSleeping(SleepingBag* bag) {
  if (m_Sleeping || !bag || !TimeOfDay::Instance()) return false;
  PlayerEventHandler* player = Player();
  if (player && player->Health.Get() <= 0) return false;
  // Set before the coroutine starts, so another request is refused while this sleep lasts.
  m_Sleeping = true;
  m_Sequence = StartCoroutine(C_Sleep({bag->SleepPosition(), bag->SleepRotation(), bag->SpawnPosOffset()}), "C_Sleep");
  return true;
}

// The three groups have separate switches because a death in sleep gives back colliders and
// objects but holds the behaviours.
void PlayerSleepHandler::SetListsEnabled(bool colliders, bool objects, bool behaviours) {
  for (auto& c : m_CollidersToDisable)
    if (c) c->SetEnabled(colliders);
  for (auto& o : m_ObjectsToDisable)
    if (o) o->SetActive(objects);
  for (auto& b : m_BehavioursToDisable)
    if (b) b->SetEnabled(behaviours);
}

Task PlayerSleepHandler::C_Sleep(SleepPlace place) {
  Transform* body = transform();
  m_BeforeSleepPosition = body->position();
  m_BeforeSleepRotation = body->rotation();
  SetListsEnabled(false, false, false);

  TimeOfDay* clock = TimeOfDay::Instance();
  const int hoursToSleep = HoursToSleep(clock ? clock->CurrentHour() : m_GetUpHour, m_GetUpHour);
  float hoursSlept = 0;
  float speed = m_SleepSpeed;
  // The clock is fetched every frame, so losing it ends the loop. Only whole hours are compared:
  // if it is already the wake-up hour, the loop is skipped and the body never moves to the bag.
  while ((clock = TimeOfDay::Instance()) && clock->CurrentHour() != m_GetUpHour) {
    const float dt = Time::deltaTime();
    clock->SetNormalizedTime(clock->NormalizedTime() + dt * speed);
    hoursSlept += dt * speed * 24.f;
    const float progress = hoursToSleep > 0 ? std::clamp(hoursSlept / static_cast<float>(hoursToSleep), 0.f, 1.f) : 0.f;
    // The speed falls with the share of the night slept: at 7 of 14 hours 0.33 becomes 0.165. The
    // floor of 0.001 keeps the clock moving, so the wake-up hour is still reached when progress
    // gets to 1.
    speed = std::max(0.001f, m_SleepSpeed * (1.f - progress));
    // The share of the remaining way covered this frame: 0.2 for a frame of 0.02 seconds, and all
    // of it from 0.1 seconds up.
    const float k = std::clamp(dt * 10.f, 0.f, 1.f);
    body->SetPosition(Vector3::Lerp(body->position(), place.sleepPosition, k));
    body->SetRotation(Toward(body->rotation(), place.sleepRotation, k));
    co_await NextFrame{};
  }

  co_await WaitForSeconds{m_SleepFinishPause};

  // The loop ends as soon as either the position or the turn is close enough; the two lines after
  // it set both exactly.
  while (Vector3::Distance(body->position(), m_BeforeSleepPosition) > 0.01f &&
         Quaternion::Angle(body->rotation(), m_BeforeSleepRotation) > 0.001f) {
    const float k = std::clamp(Time::deltaTime() * 10.f, 0.f, 1.f);
    body->SetPosition(Vector3::Lerp(body->position(), m_BeforeSleepPosition, k));
    body->SetRotation(Toward(body->rotation(), m_BeforeSleepRotation, k));
    co_await NextFrame{};
  }
  body->SetPosition(m_BeforeSleepPosition);
  body->SetRotation(m_BeforeSleepRotation);
  SetListsEnabled(true, true, true);
  m_Sleeping = false;
  if (PlayerEventHandler* player = Player()) {
    // Recorded only after a finished night, so dying in bed leaves the earlier sleep position in
    // force.
    player->LastSleepPosition.Set(place.spawnPosition);
    player->Sleep.ForceStop();
  }
}

// Dying in one's sleep ends the night there: the body stays where it lay and nothing gives the
// controls back until the player is alive again.
void PlayerSleepHandler::On_Death() {
  if (!m_Sleeping) return;
  // The stopped coroutine never reaches its own clean-up, so the lists, m_Sleeping and the Sleep
  // activity are settled here.
  StopCoroutine(m_Sequence);
  m_Sleeping = false;
  SetListsEnabled(true, true, false);
  m_BehavioursOffUntilRespawn = true;
  if (PlayerEventHandler* player = Player()) player->Sleep.ForceStop();
}

void PlayerSleepHandler::On_Respawn() {
  // Raised only by a death during sleep; after any other death this handler leaves the behaviours
  // alone.
  if (!m_BehavioursOffUntilRespawn) return;
  m_BehavioursOffUntilRespawn = false;
  for (auto& b : m_BehavioursToDisable)
    if (b) b->SetEnabled(true);
}

}  // namespace Thornvale
