/*
 * Holds colours as four floats for arithmetic and as four bytes for output. Color32::From clamps
 * and rounds from the first form to the second, and ToHex uses it.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Thornvale {

// Linear RGBA colour with components in 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not pure (1, 1, 0): its hex form is "#FFEB04FF".
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  static Color Lerp(Color a, Color b, float t);
  // "#RRGGBB" or "#RRGGBBAA" (the leading '#' optional), or a colour name ("red", "white"...).
  static std::optional<Color> Parse(std::string_view text);
  // "#RRGGBBAA", the form rich-text colour tags take.
  std::string ToHex(bool withAlpha = true) const;

  // Scales alpha as well, so white() * 0.5f is also half transparent. None of the operators
  // clamps, so results can leave 0..1 until Lerp's caller or Color32::From deals with them.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  // Exact float comparison; colours that give the same hex text can still differ here.
  constexpr bool operator==(const Color&) const = default;
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 From(Color c);
};

}  // namespace Thornvale
