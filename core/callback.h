#pragma once
// Callbacks held by the event primitives. A callback registered with an owner (a component or
// scene object) drops out by itself once its owner is destroyed, so a send never reaches a dead
// component. A callback's identity, used for removal, is its owner and method, or the token of
// the Callback object it was made from.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/object.h"

namespace Thornvale {

struct CallbackKey {
  const void* owner = nullptr;
  unsigned char method[2 * sizeof(void*)] = {};
  std::uint64_t token = 0;  // lambdas: unique per Callback object (copies share it)

  bool operator==(const CallbackKey& o) const {
    return owner == o.owner && token == o.token && std::memcmp(method, o.method, sizeof method) == 0;
  }
  static std::uint64_t NewToken() {
    static std::uint64_t next = 1;
    return next++;
  }
};

template <class Sig>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
 public:
  Callback() = default;

  // A member function of an owner; identity is (owner, method).
  template <class T>
  Callback(T* owner, R (T::*method)(Args...)) : m_Fn([owner, method](Args... a) { return (owner->*method)(a...); }) {
    m_Key.owner = owner;
    static_assert(sizeof(method) <= sizeof(m_Key.method));
    std::memcpy(m_Key.method, &method, sizeof(method));
    Track(owner);
  }

  // Any callable that lives as long as `owner`.
  template <class T, class F>
    requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_member_function_pointer_v<std::decay_t<F>>)
  Callback(T* owner, F&& f) : m_Fn(std::forward<F>(f)) {
    m_Key.owner = owner;
    m_Key.token = CallbackKey::NewToken();
    Track(owner);
  }

  // A free callable without an owner.
  template <class F>
    requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, Callback>)
  Callback(F&& f) : m_Fn(std::forward<F>(f)) {
    m_Key.token = CallbackKey::NewToken();
  }

  R operator()(Args... a) const { return m_Fn(a...); }
  explicit operator bool() const { return static_cast<bool>(m_Fn); }
  const CallbackKey& key() const { return m_Key; }
  // False once the owner (if any) was destroyed.
  bool alive() const { return !m_Owner || m_Owner->alive; }

 private:
  template <class T>
  void Track(T* owner) {
    if constexpr (std::is_base_of_v<Object, T>) {
      if (owner) m_Owner = static_cast<const Object*>(owner)->handle();
    }
  }

  std::function<R(Args...)> m_Fn;
  CallbackKey m_Key;
  std::shared_ptr<ObjectHandle> m_Owner;
};

// An ordered list of callbacks that may be changed while it is being sent: callbacks added
// during a send are not called by it; callbacks removed during a send are skipped.
template <class Sig>
class CallbackList {
 public:
  using Fn = Callback<Sig>;

  void Add(Fn fn) {
    auto e = std::make_unique<Entry>();
    e->fn = std::move(fn);
    m_Entries.push_back(std::move(e));
  }

  // Removes the most recently added occurrence; returns whether one was found.
  bool RemoveLast(const CallbackKey& key) {
    for (size_t i = m_Entries.size(); i-- > 0;) {
      Entry& e = *m_Entries[i];
      if (e.removed || !(e.fn.key() == key)) continue;
      Remove(i);
      return true;
    }
    return false;
  }

  void Clear() {
    for (size_t i = m_Entries.size(); i-- > 0;) Remove(i);
  }

  // Live callbacks (dead owners excluded).
  bool Empty() const {
    for (auto& e : m_Entries)
      if (!e->removed && e->fn.alive()) return false;
    return true;
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& e : m_Entries)
      if (!e->removed && e->fn.alive()) ++n;
    return n;
  }

  // Calls `visit(fn)` for each callback as the list stood when the send began. `visit` returns
  // false to stop early. Exceptions propagate; the list stays consistent.
  template <class Visit>
  void Send(Visit&& visit) {
    SendGuard guard(*this);
    const size_t count = m_Entries.size();
    for (size_t i = 0; i < count; ++i) {
      Entry* e = m_Entries[i].get();
      if (e->removed) continue;
      if (!e->fn.alive()) {
        Remove(i);
        continue;
      }
      if (!visit(e->fn)) return;
    }
  }

  // Calls every callback in order with the same arguments.
  template <class... A>
  void Invoke(A&&... args) {
    Send([&](const Fn& fn) {
      fn(args...);
      return true;
    });
  }

 private:
  struct Entry {
    Fn fn;
    bool removed = false;
  };
  struct SendGuard {
    CallbackList& list;
    explicit SendGuard(CallbackList& l) : list(l) { ++list.m_Sending; }
    ~SendGuard() {
      if (--list.m_Sending == 0 && list.m_Holes) list.Compact();
    }
  };

  void Remove(size_t i) {
    if (m_Sending) {
      // Keep the slot: a send further up the stack is walking this list by index.
      m_Entries[i]->removed = true;
      ++m_Holes;
    } else {
      m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  void Compact() {
    std::erase_if(m_Entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    m_Holes = 0;
  }

  std::vector<std::unique_ptr<Entry>> m_Entries;
  int m_Sending = 0;
  size_t m_Holes = 0;
};

}  // namespace Thornvale
