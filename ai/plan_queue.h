#pragma once
// The actions a brain runs in order, front first. Plans are made several times a second for
// every creature, so the queue keeps its room when cleared and taking the front moves an index:
// once it has grown to the longest plan, queueing costs no allocation.
#include <cstddef>
#include <vector>

namespace Thornvale {

class Action;

class PlanQueue {
 public:
  using const_iterator = std::vector<Action*>::const_iterator;

  bool empty() const { return m_Head == m_Items.size(); }
  std::size_t size() const { return m_Items.size() - m_Head; }
  Action* front() const { return m_Items[m_Head]; }
  Action* operator[](std::size_t i) const { return m_Items[m_Head + i]; }
  const_iterator begin() const { return m_Items.begin() + static_cast<std::ptrdiff_t>(m_Head); }
  const_iterator end() const { return m_Items.end(); }

  void clear() {
    m_Items.clear();
    m_Head = 0;
  }
  void push_back(Action* action) { m_Items.push_back(action); }
  void pop_front() {
    if (++m_Head == m_Items.size()) clear();
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    m_Items.insert(m_Items.end(), first, last);
  }
  void swap(PlanQueue& other) noexcept {
    m_Items.swap(other.m_Items);
    std::swap(m_Head, other.m_Head);
  }
  void reserve(std::size_t n) { m_Items.reserve(n); }

 private:
  std::vector<Action*> m_Items;
  std::size_t m_Head = 0;
};

}  // namespace Thornvale
