/*
 * Produces repeatable random numbers from a seed, and identifiers that ignore that seed. NextU32
 * advances the four state words; Value and the integer Range draw from it, and the shapes and
 * rotations draw through those, so an extra draw anywhere shifts every later result. NewGuid uses
 * its own engine, seeded from the system, and so leaves the repeatable sequence alone.
 */
#include "platform/math/random.h"

#include <cmath>
#include <random>

#include "platform/math/guid.h"
#include "platform/math/mathf.h"

namespace Thornvale {
namespace {

// Advances s in place, so repeated calls on one variable give different words.
std::uint64_t SplitMix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
// k must stay within 1..31, since shifting 32 bits by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

// The mixing is one-to-one and the two calls see different states, so a and b differ and cannot
// both be zero. An all-zero state would make NextU32 return 0 forever.
void Random::Seed(std::uint64_t seed) {
  std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
  m_State[0] = static_cast<std::uint32_t>(a);
  m_State[1] = static_cast<std::uint32_t>(a >> 32);
  m_State[2] = static_cast<std::uint32_t>(b);
  m_State[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Random::NextU32() {
  std::uint32_t* s = m_State;
  std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  // Taken before s[1] changes, because s[2] needs the old value below.
  std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// 24 bits fit a float exactly, and dividing by the largest of them makes 1 reachable.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, as hi - lo can overflow an int. The high half of draw * span is always below
  // span: draw 0x80000000 with span 6 gives 3.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextU32()) * span) >> 32));
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

Vector3 Random::OnUnitSphere() {
  // Equal steps of z cover equal areas of a sphere, so a uniform z does not crowd the poles.
  float z = Range(-1.f, 1.f), a = Range(0.f, 2.f * Mathf::PI);
  float r = std::sqrt(std::fmax(0.f, 1.f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}
// Volume grows with the cube of the radius, so the cube root keeps points from bunching at the
// centre.
Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }
Vector2 Random::InsideUnitCircle() {
  float a = Range(0.f, 2.f * Mathf::PI), r = std::sqrt(Value());
  return {r * std::cos(a), r * std::sin(a)};
}
Quaternion Random::Rotation() {
  // Shoemake's uniform random rotation.
  float u1 = Value(), u2 = Range(0.f, 2.f * Mathf::PI), u3 = Range(0.f, 2.f * Mathf::PI);
  // The squares of a and b sum to 1, so normalizing only removes rounding error.
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

// ---- Guid ----
Guid Guid::NewGuid() {
  static std::mt19937_64 engine{std::random_device{}()};
  Guid g;
  for (int i = 0; i < 16; i += 8) {
    std::uint64_t v = engine();
    for (int j = 0; j < 8; ++j) g.bytes[i + j] = static_cast<std::uint8_t>(v >> (j * 8));
  }
  // These two lines set the version 4 and variant bits of a random UUID.
  g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0f) | 0x40);
  g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3f) | 0x80);
  return g;
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 15];
  }
  return s;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  Guid g;
  int n = 0;
  // First digit of the current pair, or -1 when none is waiting. Dashes are skipped wherever they
  // stand, but exactly 32 digits are required.
  int hi = -1;
  for (char c : text) {
    if (c == '-') continue;
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0 || n >= 16) return std::nullopt;
    if (hi < 0) {
      hi = v;
    } else {
      g.bytes[n++] = static_cast<std::uint8_t>(hi * 16 + v);
      hi = -1;
    }
  }
  if (n != 16 || hi >= 0) return std::nullopt;
  return g;
}

bool Guid::IsEmpty() const {
  for (auto b : bytes)
    if (b) return false;
  return true;
}

}  // namespace Thornvale
