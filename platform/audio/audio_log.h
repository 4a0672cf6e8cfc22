#pragma once
// The audio log's storage: the most recent entries in a ring that takes its room once and then
// writes over the oldest entry, so a sound starting in a frame costs no allocation.
#include <cstddef>
#include <iterator>
#include <vector>

namespace Thornvale {

template <class Entry>
class RingLog {
 public:
  explicit RingLog(std::size_t capacity) : m_Capacity(capacity) {}

  template <class Log, class Value>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;
    Iterator() = default;
    Iterator(Log* log, std::size_t i) : m_Log(log), m_I(i) {}
    reference operator*() const { return (*m_Log)[m_I]; }
    pointer operator->() const { return &(*m_Log)[m_I]; }
    Iterator& operator++() {
      ++m_I;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++m_I;
      return before;
    }
    bool operator==(const Iterator& o) const { return m_I == o.m_I; }

   private:
    Log* m_Log = nullptr;
    std::size_t m_I = 0;
  };
  using iterator = Iterator<RingLog, Entry>;
  using const_iterator = Iterator<const RingLog, const Entry>;

  std::size_t size() const { return m_Count; }
  bool empty() const { return m_Count == 0; }
  // Oldest first.
  Entry& operator[](std::size_t i) { return m_Slots[(m_First + i) % m_Slots.size()]; }
  const Entry& operator[](std::size_t i) const { return m_Slots[(m_First + i) % m_Slots.size()]; }
  Entry& front() { return (*this)[0]; }
  const Entry& front() const { return (*this)[0]; }
  Entry& back() { return (*this)[m_Count - 1]; }
  const Entry& back() const { return (*this)[m_Count - 1]; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, m_Count}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_Count}; }

  // The slot of a new newest entry, as it was left by the entry it replaces (reset it).
  Entry& Push() {
    if (m_Slots.capacity() < m_Capacity) m_Slots.reserve(m_Capacity);
    if (m_Slots.size() < m_Capacity) {
      m_Slots.emplace_back();
      ++m_Count;
      return m_Slots.back();
    }
    // Full: the oldest entry makes room.
    m_First = (m_First + 1) % m_Slots.size();
    return back();
  }
  void clear() {
    m_First = 0;
    m_Count = 0;
    m_Slots.clear();
  }

 private:
  std::vector<Entry> m_Slots;
  std::size_t m_Capacity;
  std::size_t m_First = 0, m_Count = 0;
};

}  // namespace Thornvale
