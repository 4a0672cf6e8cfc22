/*
 * Converts colours from and to text. Parse tries the name table first and then hex digits, while
 * ToHex goes through Color32, so components are clamped and rounded to bytes.
 */
#include "platform/math/color.h"

#include <cstdio>

namespace Thornvale {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Named {
  std::string_view name;
  Color color;
};
constexpr Named kNamed[] = {{"white", Color::white()}, {"black", Color::black()},   {"red", Color::red()},
                            {"green", Color::green()}, {"blue", Color::blue()},     {"yellow", Color::yellow()},
                            {"grey", Color::gray()},   {"gray", Color::gray()},     {"clear", Color::clear()},
                            {"orange", {1, 0.65f, 0}}, {"cyan", {0, 1, 1}},         {"magenta", {1, 0, 1}}};

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  for (const auto& n : kNamed)
    if (n.name == text) return n.color;
  // Names were compared with the '#' still on, so "#red" is no name and then fails the length
  // test.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one component: "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, and alpha
    // stays 1.
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

std::string Color::ToHex(bool withAlpha) const {
  Color32 c = Color32::From(*this);
  // Nine characters for the longest form plus the terminating zero.
  char buf[10];
  if (withAlpha)
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

}  // namespace Thornvale
