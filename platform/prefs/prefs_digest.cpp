// The row digest the store keeps its sum of. It is part of the stored file: changing how it is
// computed makes every existing store read as damaged, so it stays as it is.
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/prefs/prefs_backend.h"

namespace Thornvale {
namespace {

// Bytes are read little-endian whatever the machine, so a store moved between devices keeps its sum.
std::uint64_t Load8(const char* p) {
  std::uint64_t w = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&w, p, 8);
  } else {
    for (int i = 0; i < 8; ++i) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return w;
}
std::uint64_t LoadTail(const char* p, std::size_t n) {
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < n; ++i) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return w;
}

class Digest {
 public:
  void Word(std::uint64_t w) {
    m_H = (m_H ^ w) * 0x9E3779B97F4A7C15ull;
    m_H ^= m_H >> 31;
  }
  // Its length is the caller's to add.
  void Bytes(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) Word(Load8(s.data() + i));
    if (i == s.size()) return;
    // The last eight bytes, overlapping the word before: the length, added by the caller, tells
    // such a tail from the same bytes read on their own.
    Word(s.size() >= 8 ? Load8(s.data() + s.size() - 8) : LoadTail(s.data() + i, s.size() - i));
  }
  void Column(const PrefsColumn& c) {
    switch (c.kind) {
      case PrefsColumn::Null: Word(0x6E756C6C); break;
      case PrefsColumn::Integer:
        Word(1);
        Word(static_cast<std::uint64_t>(c.integer));
        break;
      case PrefsColumn::Real: {
        // SQLite keeps a REAL of 0 as an integer on the disk and reads it back as +0.0, so the
        // sign of a zero does not survive.
        double r = c.real == 0 ? 0.0 : c.real;
        std::uint64_t bits;
        std::memcpy(&bits, &r, sizeof bits);
        Word(2);
        Word(bits);
        break;
      }
      case PrefsColumn::Text:
      case PrefsColumn::Blob:
        Word((c.kind == PrefsColumn::Text ? 3ull : 4ull) << 32 ^ c.bytes.size());
        Bytes(c.bytes);
        break;
    }
  }
  // Every bit of the row reaches every bit of the digest, so that sums of digests do not cancel.
  std::uint64_t Finish() const {
    std::uint64_t z = m_H;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t m_H = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t PrefsRowDigest(std::string_view key, std::int64_t type, std::span<const PrefsColumn> values) {
  Digest d;
  d.Word(static_cast<std::uint64_t>(type) << 32 ^ key.size());
  d.Bytes(key);
  for (const PrefsColumn& c : values) d.Column(c);
  return d.Finish();
}

std::uint64_t PrefsRowDigest(std::string_view key, const PrefValue& value) {
  PrefsColumn c;
  if (const int* v = std::get_if<int>(&value)) {
    c.kind = PrefsColumn::Integer;
    c.integer = *v;
  } else if (const float* f = std::get_if<float>(&value)) {
    // NaN is stored as NULL and read back as 0.
    c.kind = PrefsColumn::Real;
    c.real = std::isnan(*f) ? 0.0 : *f;
  } else {
    c.kind = PrefsColumn::Text;
    c.bytes = std::get<std::string>(value);
  }
  return PrefsRowDigest(key, static_cast<std::int64_t>(value.index()), std::span<const PrefsColumn>(&c, 1));
}

}  // namespace Thornvale
