#pragma once
// Rich text: <color=#RRGGBB[AA]> or <color=name>, <b>, <i> and <size=N>, each closed by its
// </tag>. Anything that is not a well-formed known tag is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace Thornvale {

struct TextStyle {
  Color color = Color::white();
  float size = 14;
  bool bold = false;
  bool italic = false;
  bool operator==(const TextStyle&) const = default;
};

struct TextSpan {
  std::string text;
  TextStyle style;
};

// Splits `text` into runs of one style; neighbouring runs of equal style are merged. A colour
// tag's alpha is multiplied by the base colour's, so the text's alpha fades every run.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base);
// The same runs written into spans[0, n) for the returned n, reusing the storage of what `spans`
// already holds; entries past n are left for later calls to reuse.
std::size_t ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextSpan>& spans);
// The text without its tags.
std::string StripRichText(std::string_view text);

}  // namespace Thornvale
