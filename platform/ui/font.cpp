/*
 * Holds the shared default font and converts between UTF-8 bytes and code points. Decoding and
 * counting both step through NextUtf8, so they agree on how malformed text is split.
 */
#include "platform/ui/font.h"

namespace Thornvale {
namespace {
FontRef& DefaultFont() {
  static FontRef font = std::make_shared<FixedAdvanceFont>();
  return font;
}
}  // namespace

FontRef Fonts::Default() { return DefaultFont(); }
// Null brings back the fixed-advance font, so Default() never returns null.
void Fonts::SetDefault(FontRef font) { DefaultFont() = font ? std::move(font) : std::make_shared<FixedAdvanceFont>(); }

// Needs i < s.size(). The lead byte gives the length and the first bits, and each following byte
// adds six: E2 82 AC starts at 2, becomes 0x82, then 0x20AC.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 2) {
      // Steps over the lead byte only, so the byte that broke the sequence is read afresh as a
      // possible start.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

std::size_t CountUtf8(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) NextUtf8(s, i);
  return n;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  // Each code point uses at least one byte, so the byte count is enough room.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(NextUtf8(s, i));
  return out;
}

// Picks the shortest form that fits: 0xE9 is under 0x800 and becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace Thornvale
