#include "core/activity.h"

#include "platform/log/log.h"

namespace Thornvale {

bool Activity::AllApprove(CallbackList<bool()>& tryers) {
  bool approved = true;
  tryers.Send([&](const Tryer& t) {
    approved = t();
    return approved;  // the first refusal ends the round
  });
  return approved;
}

bool Activity::TryStart() {
  if (Active) return false;
  // Tryers whose owner is gone no longer count: nobody is left to say the activity may start.
  // A developer's hint, not a fault of play: the right mouse button asks for the building wheel
  // every time, and nothing owns it until building exists.
  if (m_StartTryers.Empty()) {
    Log::Debug(
        "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity can "
        "start, it won't start).");
    return false;
  }
  if (!AllApprove(m_StartTryers)) return false;
  Active = true;
  m_OnStart.Invoke();
  return true;
}

bool Activity::TryStop() {
  if (!Active || m_StopTryers.Empty()) return false;
  if (!AllApprove(m_StopTryers)) return false;
  Active = false;
  m_OnStop.Invoke();
  return true;
}

void Activity::ForceStart() {
  if (Active) return;
  Active = true;
  m_OnStart.Invoke();
}

void Activity::ForceStop() {
  if (!Active) return;
  Active = false;
  m_OnStop.Invoke();
}

}  // namespace Thornvale
