#pragma once
// Text formatting with numbered placeholders, the form the game's fixed texts use:
//   Format("x{0}", 3) == "x3";   Format("{0:F1} kg", 2.25f) == "2.2 kg" (F<n>: n decimals).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Thornvale {

struct FormatArg {
  enum class Kind { Text, Int, Float } kind;
  std::string text;
  long long i = 0;
  double f = 0;

  FormatArg(std::string_view s) : kind(Kind::Text), text(s) {}
  FormatArg(const std::string& s) : kind(Kind::Text), text(s) {}
  FormatArg(const char* s) : kind(Kind::Text), text(s ? s : "") {}
  FormatArg(bool b) : kind(Kind::Text), text(b ? "True" : "False") {}
  FormatArg(char c) : kind(Kind::Text), text(1, c) {}
  template <class T>
    requires std::is_integral_v<T>
  FormatArg(T v) : kind(Kind::Int), i(static_cast<long long>(v)) {}
  template <class T>
    requires std::is_floating_point_v<T>
  FormatArg(T v) : kind(Kind::Float), f(static_cast<double>(v)) {}
};

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatArgs(pattern, {FormatArg(args)...});
}

// The indices of the numbered placeholders of a pattern, in order ("{0}: {1:F1}" gives 0, 1).
// Anything else in braces is skipped; an index too long to be any argument's (more than nine
// digits) reads as kNoArgument, so a data file cannot make the reader throw or overflow.
inline constexpr std::size_t kNoArgument = static_cast<std::size_t>(-1);
std::vector<std::size_t> PlaceholderIndices(std::string_view pattern);

// Shortest round-trip text of a float as the game shows numbers ("0.5", "12", "3.25").
std::string ToText(double value);

}  // namespace Thornvale
