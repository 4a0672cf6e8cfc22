#pragma once
// A list of listeners a widget invokes (a button's click, a slider's value). Listeners are
// called in the order added; one added or removed during a call takes effect from the next.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Thornvale {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id AddListener(Listener fn) {
    m_Listeners.push_back({++m_NextId, std::move(fn)});
    return m_NextId;
  }
  void RemoveListener(Id id) { std::erase_if(m_Listeners, [id](const auto& l) { return l.first == id; }); }
  void RemoveAllListeners() { m_Listeners.clear(); }
  size_t listenerCount() const { return m_Listeners.size(); }

  void Invoke(Args... args) const {
    auto copy = m_Listeners;
    for (auto& l : copy) l.second(args...);
  }

 private:
  std::vector<std::pair<Id, Listener>> m_Listeners;
  Id m_NextId = 0;
};

}  // namespace Thornvale
