#pragma once
// A state with a start and a stop that any number of owners may veto: running, crouching,
// sleeping, aiming.
#include "core/callback.h"

namespace Thornvale {

class Activity {
 public:
  using Tryer = Callback<bool()>;
  using Listener = Callback<void()>;

  // Whether the activity is running. Writing it directly changes the flag and calls nobody.
  bool Active = false;

  void AddStartTryer(Tryer tryer) { m_StartTryers.Add(std::move(tryer)); }
  void AddStopTryer(Tryer tryer) { m_StopTryers.Add(std::move(tryer)); }
  void AddStartListener(Listener listener) { m_OnStart.Add(std::move(listener)); }
  void AddStopListener(Listener listener) { m_OnStop.Add(std::move(listener)); }
  template <class O>
  void AddStartTryer(O* owner, bool (O::*m)()) {
    AddStartTryer(Tryer(owner, m));
  }
  template <class O>
  void AddStopTryer(O* owner, bool (O::*m)()) {
    AddStopTryer(Tryer(owner, m));
  }
  template <class O>
  void AddStartListener(O* owner, void (O::*m)()) {
    AddStartListener(Listener(owner, m));
  }
  template <class O>
  void AddStopListener(O* owner, void (O::*m)()) {
    AddStopListener(Listener(owner, m));
  }
  void RemoveStartListener(const Listener& l) { m_OnStart.RemoveLast(l.key()); }
  void RemoveStopListener(const Listener& l) { m_OnStop.RemoveLast(l.key()); }

  bool TryStart();
  bool TryStop();
  void ForceStart();
  void ForceStop();

 private:
  static bool AllApprove(CallbackList<bool()>& tryers);

  CallbackList<bool()> m_StartTryers;
  CallbackList<bool()> m_StopTryers;
  CallbackList<void()> m_OnStart;
  CallbackList<void()> m_OnStop;
};

}  // namespace Thornvale
