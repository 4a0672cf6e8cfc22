#pragma once
// An observable state variable of an entity: health, the equipped item, what the view ray hits.
#include <functional>
#include <memory>
#include <type_traits>

#include "core/callback.h"

namespace Thornvale {

namespace detail {
template <class T>
struct IsNullable : std::false_type {};
template <class T>
struct IsNullable<T*> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsNullable<Ref<T>> : std::true_type {};
}  // namespace detail

template <class T>
class Value {
 public:
  // Rewrites every newly set value: (last value, new value) -> value to store.
  using Filter = std::function<T(const T& lastValue, const T& newValue)>;

  Value() : m_CurrentValue{}, m_LastValue{} {}
  explicit Value(T initial) : m_CurrentValue(initial), m_LastValue(std::move(initial)) {}

  const T& Get() const { return m_CurrentValue; }
  const T& GetLastValue() const { return m_LastValue; }
  bool Is(const T& value) const { return m_CurrentValue == value; }

  void AddChangeListener(Callback<void()> callback) { m_Set.Add(std::move(callback)); }
  template <class O>
  void AddChangeListener(O* owner, void (O::*method)()) {
    AddChangeListener(Callback<void()>(owner, method));
  }
  void RemoveChangeListener(const Callback<void()>& callback) { m_Set.RemoveLast(callback.key()); }
  template <class O>
  void RemoveChangeListener(O* owner, void (O::*method)()) {
    RemoveChangeListener(Callback<void()>(owner, method));
  }
  size_t ListenerCount() const { return m_Set.Count(); }

  void SetFilter(Filter filter) { m_Filter = std::move(filter); }

  // Stores the value and tells the listeners if it changed (a reference type that was none
  // always counts as changed).
  void Set(T value) {
    Store(std::move(value));
    if (m_Set.Empty()) return;
    bool lastIsNone = false;
    if constexpr (detail::IsNullable<T>::value) lastIsNone = !m_LastValue;
    if (lastIsNone || !(m_LastValue == m_CurrentValue)) Notify();
  }
  void SetAndForceUpdate(T value) {
    Store(std::move(value));
    Notify();
  }
  void SetAndDontUpdate(T value) { Store(std::move(value)); }

 private:
  void Store(T value) {
    m_LastValue = std::move(m_CurrentValue);
    m_CurrentValue = std::move(value);
    if (m_Filter) m_CurrentValue = m_Filter(m_LastValue, m_CurrentValue);
  }
  void Notify() { m_Set.Invoke(); }

  CallbackList<void()> m_Set;
  Filter m_Filter;
  T m_CurrentValue;
  T m_LastValue;
};

}  // namespace Thornvale
