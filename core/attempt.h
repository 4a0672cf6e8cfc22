#pragma once
// A request that one owner (the tryer) may refuse: equip this item, interact now.
#include "core/callback.h"

namespace Thornvale {

template <class... Args>
class Attempt {
 public:
  using Tryer = Callback<bool(Args...)>;
  using Listener = Callback<void(Args...)>;

  // Replaces any previous tryer.
  void SetTryer(Tryer tryer) { m_Tryer = std::move(tryer); }
  template <class O>
  void SetTryer(O* owner, bool (O::*method)(Args...)) {
    SetTryer(Tryer(owner, method));
  }
  bool HasTryer() const { return m_Tryer && m_Tryer.alive(); }

  void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
  template <class O>
  void AddListener(O* owner, void (O::*method)(Args...)) {
    AddListener(Listener(owner, method));
  }
  void RemoveListener(const Listener& listener) { m_Listeners.RemoveLast(listener.key()); }
  template <class O>
  void RemoveListener(O* owner, void (O::*method)(Args...)) {
    RemoveListener(Listener(owner, method));
  }

  // Without arguments an attempt nobody owns succeeds (its listeners still hear it); with
  // arguments it fails.
  bool Try(Args... args) {
    if (!HasTryer()) {
      if constexpr (sizeof...(Args) > 0) {
        return false;
      } else {
        Notify();
        return true;
      }
    }
    if (!m_Tryer(args...)) return false;
    Notify(args...);
    return true;
  }

 private:
  void Notify(Args... args) { m_Listeners.Invoke(args...); }

  Tryer m_Tryer;
  CallbackList<void(Args...)> m_Listeners;
};

}  // namespace Thornvale
