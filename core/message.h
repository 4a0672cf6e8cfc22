/*
 * Broadcasts to listeners in the order they were added, leaving storage and sending to
 * CallbackList, so a listener may add or remove others during a send.
 */
#pragma once
// A broadcast event of an entity: death, respawn, landing.
#include "core/callback.h"

namespace Thornvale {

template <class... Args>
class Message {
 public:
  using Listener = Callback<void(Args...)>;

  void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
  template <class O>
  void AddListener(O* owner, void (O::*method)(Args...)) {
    AddListener(Listener(owner, method));
  }
  // Drops only the latest registration with this key; a listener added twice still hears each
  // message once.
  void RemoveListener(const Listener& listener) { m_Listeners.RemoveLast(listener.key()); }
  template <class O>
  void RemoveListener(O* owner, void (O::*method)(Args...)) {
    RemoveListener(Listener(owner, method));
  }

  void Send(Args... args) { m_Listeners.Invoke(args...); }

 private:
  CallbackList<void(Args...)> m_Listeners;
};

}  // namespace Thornvale
