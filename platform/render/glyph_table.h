#pragma once
// A map from 64-bit keys to small values kept in one block of slots (open addressing, linear
// probing). The UI font keeps its glyphs here: the block is made when the font is, so the first
// use of a glyph during play (a digit the health number shows for the first time, the letters of
// a new message) costs a rasterisation and no allocation. It grows (one allocation, everything
// rehashed) only past half full, far beyond what the game's texts use.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Thornvale {

template <class Value>
class GlyphTable {
 public:
  // Room for `capacity` entries before the first growth.
  explicit GlyphTable(std::size_t capacity = 0) {
    Rebuild(std::bit_ceil(capacity < 4 ? std::size_t{8} : capacity * 2));
  }

  // The value under `key` (value-initialised when it was not there) and whether it was just added.
  // The pointer stays good until the next insertion.
  std::pair<Value*, bool> FindOrAdd(std::uint64_t key) {
    std::size_t i = Find(key);
    if (m_Slots[i].used) return {&m_Slots[i].value, false};
    if ((m_Size + 1) * 2 > m_Slots.size()) {
      Rebuild(m_Slots.size() * 2);
      i = Find(key);
    }
    m_Slots[i].used = true;
    m_Slots[i].key = key;
    m_Slots[i].value = Value{};
    ++m_Size;
    return {&m_Slots[i].value, true};
  }
  std::size_t size() const { return m_Size; }
  // How many entries fit before the table grows.
  std::size_t capacity() const { return m_Slots.size() / 2; }

 private:
  struct Slot {
    std::uint64_t key = 0;
    bool used = false;
    Value value{};
  };

  // The slot holding `key`, or the empty one where it would go.
  std::size_t Find(std::uint64_t key) const {
    const std::size_t mask = m_Slots.size() - 1;
    // Keys pack small fields into the low bits; a multiplicative mix spreads them over the table.
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (m_Slots[i].used && m_Slots[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void Rebuild(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(m_Slots);
    for (Slot& s : old)
      if (s.used) m_Slots[Find(s.key)] = std::move(s);
  }

  std::vector<Slot> m_Slots;
  std::size_t m_Size = 0;
};

}  // namespace Thornvale
