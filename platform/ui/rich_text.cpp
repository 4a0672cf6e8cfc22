/*
 * Turns marked-up text into runs of a single style. Walk is the one scanner: at each '<' it asks
 * ReadTag whether a known tag starts there, keeps the open tags, and hands the text between tags
 * to a callback along with the style in force. Both ParseRichText and StripRichText run on Walk,
 * so they agree on what counts as a tag.
 */
#include "platform/ui/rich_text.h"

#include <charconv>

namespace Thornvale {
namespace {

enum class Tag { None, Color, Bold, Italic, Size };

struct ParsedTag {
  Tag tag = Tag::None;
  bool closing = false;
  Color color;
  float size = 0;
  size_t length = 0;
};

// A result of Tag::None means the text is shown as written. Length can be set even then, so
// callers must test the tag. For "<b>x" the body is "b" and the length is 3.
ParsedTag ReadTag(std::string_view s) {
  ParsedTag t;
  // The nearest '>' may belong to a later tag: "< b <i>" gives the body " b <i", which is unknown,
  // and the scanner finds "<i>" further on.
  size_t end = s.find('>');
  if (s.empty() || s[0] != '<' || end == std::string_view::npos) return t;
  std::string_view body = s.substr(1, end - 1);
  t.length = end + 1;
  if (!body.empty() && body[0] == '/') {
    t.closing = true;
    body.remove_prefix(1);
    if (body == "color") t.tag = Tag::Color;
    else if (body == "b") t.tag = Tag::Bold;
    else if (body == "i") t.tag = Tag::Italic;
    else if (body == "size") t.tag = Tag::Size;
    return t;
  }
  if (body == "b") {
    t.tag = Tag::Bold;
  } else if (body == "i") {
    t.tag = Tag::Italic;
  } else if (body.starts_with("color=")) {
    std::string_view v = body.substr(6);
    // The size check keeps a lone quote from serving as both its own opening and closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (auto c = Color::Parse(v)) {
      t.tag = Tag::Color;
      t.color = *c;
    }
  } else if (body.starts_with("size=")) {
    std::string_view v = body.substr(5);
    float size = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The number must fill the whole value, so "size=12px" is no tag; zero and negative sizes are
    // refused too.
    if (ec == std::errc() && p == v.data() + v.size() && size > 0) {
      t.tag = Tag::Size;
      t.size = size;
    }
  }
  return t;
}

template <class F>
void Walk(std::string_view text, const TextStyle& base, F&& emit) {
  // Texts are laid out again while play goes on (a fading message, a number ticking down): the
  // open tags' stacks keep their room between texts.
  thread_local std::vector<Color> colors;
  thread_local std::vector<float> sizes;
  // Tags left open by the previous text would otherwise style this one.
  colors.clear();
  sizes.clear();
  int bold = 0, italic = 0;
  auto style = [&] {
    TextStyle s = base;
    // A tag picks the colour; how visible the text is stays the text's, so fading a line
    // fades its tagged words too.
    if (!colors.empty()) {
      s.color = colors.back();
      s.color.a *= base.color.a;
    }
    if (!sizes.empty()) s.size = sizes.back();
    s.bold = base.bold || bold > 0;
    s.italic = base.italic || italic > 0;
    return s;
  };
  size_t i = 0, runStart = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      ParsedTag t = ReadTag(text.substr(i));
      if (t.tag != Tag::None) {
        // The text before the tag goes out before the stacks change, so it keeps the old style.
        if (i > runStart) emit(text.substr(runStart, i - runStart), style());
        switch (t.tag) {
          case Tag::Color:
            // A stray closing tag changes nothing but is still swallowed. Colours and sizes have
            // separate stacks, so their tags may overlap without nesting properly.
            if (t.closing) { if (!colors.empty()) colors.pop_back(); } else colors.push_back(t.color);
            break;
          case Tag::Size:
            if (t.closing) { if (!sizes.empty()) sizes.pop_back(); } else sizes.push_back(t.size);
            break;
          // Counting lets "<b><b>x</b>y</b>" keep y bold; the count stops at zero.
          case Tag::Bold: bold += t.closing ? (bold > 0 ? -1 : 0) : 1; break;
          case Tag::Italic: italic += t.closing ? (italic > 0 ? -1 : 0) : 1; break;
          case Tag::None: break;
        }
        i += t.length;
        runStart = i;
        continue;
      }
    }
    ++i;
  }
  if (runStart < text.size()) emit(text.substr(runStart), style());
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextSpan> spans;
  spans.resize(ParseRichText(text, base, spans));
  return spans;
}

std::size_t ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextSpan>& spans) {
  std::size_t n = 0;
  Walk(text, base, [&](std::string_view run, const TextStyle& s) {
    // Only entries below n belong to this call; older ones must not be merged into. In "a<b></b>b"
    // both runs have the base style and become one span, "ab".
    if (n > 0 && spans[n - 1].style == s) {
      spans[n - 1].text += run;
      return;
    }
    if (n == spans.size()) spans.emplace_back();
    spans[n].text.assign(run);
    spans[n].style = s;
    ++n;
  });
  return n;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  Walk(text, TextStyle{}, [&](std::string_view run, const TextStyle&) { out += run; });
  return out;
}

}  // namespace Thornvale
