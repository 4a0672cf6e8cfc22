#include "platform/text/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Thornvale {

std::string ToText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[48];
  // %g with 7 significant digits matches single-precision values without noise.
  std::snprintf(buf, sizeof buf, "%.7g", value);
  std::string s = buf;
  if (s == "-0") s = "0";
  return s;
}

namespace {

std::string Render(const FormatArg& a, std::string_view style) {
  if (!style.empty() && (style[0] == 'F' || style[0] == 'f' || style[0] == 'N' || style[0] == 'n')) {
    int decimals = style.size() > 1 ? std::atoi(std::string(style.substr(1)).c_str()) : 2;
    double v = a.kind == FormatArg::Kind::Int ? static_cast<double>(a.i) : a.f;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
  }
  if (!style.empty() && style[0] == '0') {
    // Custom numeric pattern such as "0", "0.0", "0.##", "00".
    size_t dot = style.find('.');
    int minInt = static_cast<int>(dot == std::string_view::npos ? style.size() : dot);
    int minFrac = 0, maxFrac = 0;
    if (dot != std::string_view::npos)
      for (char c : style.substr(dot + 1)) {
        if (c == '0') ++minFrac;
        if (c == '0' || c == '#') ++maxFrac;
      }
    double v = a.kind == FormatArg::Kind::Int ? static_cast<double>(a.i) : a.f;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.*f", minInt + (maxFrac ? maxFrac + 1 : 0) + (v < 0 ? 1 : 0), maxFrac, v);
    std::string s = buf;
    if (maxFrac > minFrac) {
      size_t point = s.find('.');
      size_t keep = point + 1 + minFrac;
      while (s.size() > keep && s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    return s;
  }
  switch (a.kind) {
    case FormatArg::Kind::Text: return a.text;
    case FormatArg::Kind::Int: return std::to_string(a.i);
    case FormatArg::Kind::Float: return ToText(a.f);
  }
  return {};
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = pattern.find('}', i);
      if (close == std::string_view::npos) {
        out.append(pattern.substr(i));
        break;
      }
      std::string_view inner = pattern.substr(i + 1, close - i - 1);
      size_t colon = inner.find(':');
      std::string_view indexText = inner.substr(0, colon);
      std::string_view style = colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
      char* end = nullptr;
      std::string indexStr(indexText);
      long index = std::strtol(indexStr.c_str(), &end, 10);
      if (indexStr.empty() || *end != '\0' || index < 0 || static_cast<size_t>(index) >= args.size()) {
        out.append(pattern.substr(i, close - i + 1));  // leave unknown placeholders visible
      } else {
        out += Render(args[static_cast<size_t>(index)], style);
      }
      i = close;
      continue;
    }
    out += c;
  }
  return out;
}

std::vector<std::size_t> PlaceholderIndices(std::string_view pattern) {
  std::vector<std::size_t> out;
  for (size_t open = pattern.find('{'); open != std::string_view::npos; open = pattern.find('{', open + 1)) {
    size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) break;
    std::string_view inner = pattern.substr(open + 1, close - open - 1);
    inner = inner.substr(0, inner.find(':'));
    if (inner.empty() || inner.find_first_not_of("0123456789") != std::string_view::npos) continue;
    if (inner.size() > 9) {
      out.push_back(kNoArgument);
      continue;
    }
    std::size_t index = 0;
    for (char c : inner) index = index * 10 + static_cast<std::size_t>(c - '0');
    out.push_back(index);
  }
  return out;
}

}  // namespace Thornvale
