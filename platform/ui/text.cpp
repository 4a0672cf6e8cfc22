/*
 * Breaks text into lines of styled runs, caches the result and turns it into draw items. Layout
 * takes the text through spans and tokens to lines, measured from the top left of the text; Place
 * then shifts them into the rectangle, and Populate maps each run to the screen. The drawn layout,
 * the preferred width and the preferred height each have their own cache slot, compared by
 * LayoutKey. Working storage is shared by all texts on a thread, so one layout must finish before
 * the next begins.
 */
#include "platform/ui/text.h"

#include <cmath>
#include <span>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {
namespace {

struct Token {
  enum Kind { Word, Space, Break } kind;
  std::string text;
  TextStyle style;
  float width = 0;
};

// The working storage of laying out: texts are laid out again while play goes on (a fading
// message, a number ticking down), so spans, tokens, lines and runs keep their room between
// layouts instead of being made anew. Entries past a count are kept for the next layout.
struct LayoutScratch {
  std::vector<TextSpan> spans;
  std::vector<Token> tokens;
  std::vector<TextLayout::Line> spareLines;
  std::vector<TextLayout::Run> spareRuns;
};
LayoutScratch& Scratch() {
  thread_local LayoutScratch scratch;
  return scratch;
}

// Fills the first n tokens and returns n; entries beyond that are left over from earlier texts.
// With one style, "Hi  there\n" gives four tokens: a word, a space token holding both blanks, a
// word and a break.
std::size_t Tokenize(std::span<const TextSpan> spans, const FontMetrics& font, std::vector<Token>& tokens) {
  std::size_t n = 0;
  for (const TextSpan& span : spans) {
    for (std::size_t i = 0; i < span.text.size();) {
      // NextUtf8 moves i on past the character, which is why the loop has no step of its own.
      const char32_t cp = NextUtf8(span.text, i);
      Token::Kind kind = cp == U'\n' ? Token::Break : (cp == U' ' || cp == U'\t') ? Token::Space : Token::Word;
      float adv = kind == Token::Break ? 0 : font.Advance(cp, span.style.size, span.style.bold);
      // A word continues across a style change (so "<b>x</b>2" wraps as one word).
      bool join = n > 0 && kind != Token::Break && tokens[n - 1].kind == kind && tokens[n - 1].style == span.style;
      if (!join) {
        if (n == tokens.size()) tokens.emplace_back();
        Token& t = tokens[n++];
        t.kind = kind;
        t.text.clear();
        t.style = span.style;
        t.width = 0;
      }
      if (kind != Token::Break) AppendUtf8(tokens[n - 1].text, cp);
      tokens[n - 1].width += adv;
    }
  }
  return n;
}

// Every line and run of `layout` back to the spare lists.
void Recycle(TextLayout& layout, LayoutScratch& scratch) {
  for (TextLayout::Line& line : layout.lines) {
    for (TextLayout::Run& run : line.runs) scratch.spareRuns.push_back(std::move(run));
    line.runs.clear();
    scratch.spareLines.push_back(std::move(line));
  }
  layout.lines.clear();
  layout.width = layout.height = 0;
}

void RecycleLinesFrom(TextLayout& layout, std::size_t keep, LayoutScratch& scratch) {
  for (std::size_t i = keep; i < layout.lines.size(); ++i) {
    TextLayout::Line& line = layout.lines[i];
    for (TextLayout::Run& run : line.runs) scratch.spareRuns.push_back(std::move(run));
    line.runs.clear();
    scratch.spareLines.push_back(std::move(line));
  }
  layout.lines.resize(keep);
}

// The returned reference is good only until the next line is added, since the vector may then move
// its elements.
TextLayout::Line& NewLine(TextLayout& layout, LayoutScratch& scratch) {
  if (scratch.spareLines.empty()) return layout.lines.emplace_back();
  TextLayout::Line& line = layout.lines.emplace_back(std::move(scratch.spareLines.back()));
  scratch.spareLines.pop_back();
  line.width = line.height = line.ascent = 0;
  return line;
}

void AddRun(TextLayout::Line& line, const Token& t, LayoutScratch& scratch) {
  // Neighbouring tokens of one style grow a single run, so a plain line ends up as one run.
  if (!line.runs.empty() && line.runs.back().style == t.style) {
    line.runs.back().text += t.text;
    line.runs.back().width += t.width;
  } else {
    if (scratch.spareRuns.empty()) {
      line.runs.emplace_back();
    } else {
      line.runs.push_back(std::move(scratch.spareRuns.back()));
      scratch.spareRuns.pop_back();
    }
    TextLayout::Run& run = line.runs.back();
    // A spare run still holds its old contents, so every field must be overwritten.
    run.text.assign(t.text);
    run.style = t.style;
    // The run starts where the line ends so far; its y is filled in once the line's ascent is
    // known.
    run.origin = {line.width, 0};
    run.width = t.width;
  }
  line.width += t.width;
}

}  // namespace

const FontMetrics& Text::metrics() const {
  // Taken on the first call and held from then on, it stands in if the default font is later
  // unset.
  static const FontRef fallback = Fonts::Default();
  if (font) return *font;
  FontRef def = Fonts::Default();
  return def ? *def : *fallback;
}

std::string Text::visibleText() const { return richText ? StripRichText(m_Text) : m_Text; }

// The width matters only when wrapping and boxHeight only when truncating. Results have x from the
// line's left end and y going down from 0, not yet aligned.
void Text::Layout(float width, bool wrap, bool truncate, float boxHeight, TextLayout& layout) const {
  const FontMetrics& fm = metrics();
  TextStyle base;
  base.color = color;
  base.size = fontSize;
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  LayoutScratch& scratch = Scratch();
  std::size_t spanCount = 1;
  if (richText) {
    spanCount = ParseRichText(m_Text, base, scratch.spans);
  } else {
    if (scratch.spans.empty()) scratch.spans.emplace_back();
    scratch.spans[0].text.assign(m_Text);
    scratch.spans[0].style = base;
  }
  const std::size_t tokenCount = Tokenize(std::span<const TextSpan>(scratch.spans.data(), spanCount), fm, scratch.tokens);

  Recycle(layout, scratch);
  // There is a line even for empty text, so back() below is valid and empty text is one line high.
  NewLine(layout, scratch);
  for (std::size_t ti = 0; ti < tokenCount; ++ti) {
    const Token& t = scratch.tokens[ti];
    if (t.kind == Token::Break) {
      NewLine(layout, scratch);
      continue;
    }
    TextLayout::Line& line = layout.lines.back();
    // A word that doesn't fit moves to the next line whole: at width 100, a line of 80 plus a word
    // of 30 breaks. The test for a non-empty line lets a word wider than the box stand on its own
    // line and stick out, instead of breaking forever.
    if (wrap && t.kind == Token::Word && line.width > 0 && line.width + t.width > width) {
      // Trailing blanks of the broken line do not count toward its width.
      while (!line.runs.empty() && line.runs.back().text.find_last_not_of(" \t") == std::string::npos) {
        line.width -= line.runs.back().width;
        scratch.spareRuns.push_back(std::move(line.runs.back()));
        line.runs.pop_back();
      }
      if (!line.runs.empty()) {
        auto& r = line.runs.back();
        // The loop above removed all-blank runs, so a visible character is found and keep is at
        // least 1.
        size_t keep = r.text.find_last_not_of(" \t") + 1;
        // The blanks' width is estimated from the run's average: "abcd " at 50 wide gives 10 per
        // character, so 10 is cut.
        float per = r.text.empty() ? 0 : r.width / static_cast<float>(CountUtf8(r.text));
        float cut = per * static_cast<float>(CountUtf8(std::string_view(r.text).substr(keep)));
        r.text.resize(keep);
        r.width -= cut;
        line.width -= cut;
      }
      NewLine(layout, scratch);
    }
    // Fetched again because NewLine may have moved the lines and left the earlier reference
    // dangling.
    TextLayout::Line& target = layout.lines.back();
    // Blanks that would start a later line are dropped, after a written newline too; the first
    // line keeps its indent.
    if (wrap && t.kind == Token::Space && target.width == 0 && layout.lines.size() > 1) continue;
    AddRun(target, t, scratch);
  }

  // Line metrics, then vertical placement from the top of the text (y = 0, going down).
  float y = 0;
  for (auto& line : layout.lines) {
    // An empty line is as tall as the base size; otherwise its tallest run decides.
    float size = line.runs.empty() ? fontSize : 0;
    for (auto& r : line.runs) size = std::fmax(size, r.style.size);
    line.height = fm.LineHeight(size) * lineSpacing;
    line.ascent = fm.Ascent(size);
    // All runs of a line share one baseline, whatever their size. With height 20 and ascent 15,
    // the first baseline is at -15 and the next at -35.
    for (auto& r : line.runs) r.origin.y = y - line.ascent;
    y -= line.height;
    layout.width = std::fmax(layout.width, line.width);
  }
  if (truncate) {
    float h = 0;
    size_t keep = 0;
    for (; keep < layout.lines.size(); ++keep) {
      // The first line stays even if it is too tall, and the small slack absorbs rounding. With
      // lines of 20 in a box of 50, two stay, as a third would reach 60.
      if (keep > 0 && h + layout.lines[keep].height > boxHeight + 0.01f) break;
      h += layout.lines[keep].height;
    }
    RecycleLinesFrom(layout, keep, scratch);
  }
  // Summed after truncation, so Place aligns by the lines that are left.
  layout.height = 0;
  for (auto& line : layout.lines) layout.height += line.height;
}

// Whatever Layout reads must be part of the key, or a change to it would go on returning the old
// layout. Colour belongs here because the runs store it. The rectangle and alignment are filled in
// by PlacedLayout alone.
Text::LayoutKey Text::KeyFor(float width, bool wrap, bool truncate, float boxHeight) const {
  LayoutKey k;
  k.textVersion = m_TextVersion;
  k.fontSize = fontSize;
  k.fontStyle = fontStyle;
  k.richText = richText;
  k.lineSpacing = lineSpacing;
  // The resolved font is used, so a change of the default font also triggers a new layout.
  k.font = &metrics();
  k.color = color;
  k.width = width;
  k.boxHeight = boxHeight;
  k.wrap = wrap;
  k.truncate = truncate;
  return k;
}

const TextLayout& Text::CachedLayoutFor(CachedLayout& slot, float width, bool wrap, bool truncate, float boxHeight) const {
  LayoutKey k = KeyFor(width, wrap, truncate, boxHeight);
  if (!(slot.key == k)) {
    Layout(width, wrap, truncate, boxHeight, slot.layout);
    slot.key = k;
  }
  return slot.layout;
}

// Adds to the origins, so it must run exactly once on each fresh layout.
void Text::Place(TextLayout& layout, const Rect& r) const {
  int a = static_cast<int>(alignment);
  // The value counts along rows of three: 5 gives column 2 and row 1, right-aligned at middle
  // height.
  int col = a % 3, row = a / 3;
  // For the middle row, a box from 0 to 100 and text 40 high put the top at 70 and the bottom at
  // 30.
  float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + layout.height) * 0.5f : r.y + layout.height;
  for (auto& line : layout.lines) {
    float x0 = col == 0 ? r.xMin() : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.xMax() - line.width;
    for (auto& run : line.runs) {
      run.origin.x += x0;
      run.origin.y += top;
    }
  }
}

// The layout in the rectangle, aligned; laid out again only when the text, its style or the
// rectangle changed.
const TextLayout& Text::PlacedLayout() const {
  Rect r = rectTransform()->rect();
  LayoutKey k = KeyFor(r.width, horizontalOverflow == HorizontalWrap::Wrap, verticalOverflow == VerticalWrap::Truncate, r.height);
  // The whole rectangle is compared, not just its size, because the placed origins also depend on
  // its position.
  k.rect = r;
  k.alignment = alignment;
  if (!(m_Placed.key == k)) {
    Layout(k.width, k.wrap, k.truncate, k.boxHeight, m_Placed.layout);
    Place(m_Placed.layout, r);
    m_Placed.key = k;
  }
  return m_Placed.layout;
}

TextLayout Text::ComputeLayout() const { return PlacedLayout(); }

// Without wrapping the width of 0 is ignored, and the result is the widest line between written
// newlines.
float Text::preferredWidth() const { return CachedLayoutFor(m_PreferredWidth, 0, false, false, 0).width; }

// Wraps at the present width but never truncates, so it tells the height the full text needs even
// when the box is shorter.
float Text::preferredHeight() const {
  return CachedLayoutFor(m_PreferredHeight, rectTransform()->rect().width, horizontalOverflow == HorizontalWrap::Wrap,
                         false, 0)
      .height;
}

void Text::Populate(UIDrawItemWriter& out, const DrawContext& ctx) const {
  if (m_Text.empty()) return;
  const TextLayout& layout = PlacedLayout();
  Affine2 m = rectTransform()->localToScreen();
  // The square root of the determinant is the mean scale and ignores rotation: factors of 4 and 1
  // give 2. A font size is one number, so uneven scaling has to be averaged.
  float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const FontRef& itemFont = font ? font : Fonts::Default();
  for (const auto& line : layout.lines) {
    for (const auto& run : line.runs) {
      if (run.text.empty()) continue;
      UIDrawItem& item = AddBaseItem(out, UIDrawItem::Kind::Text, ctx);
      // The box reaches from the line's bottom to its ascent around the baseline: with height 20
      // and ascent 15, 5 below and 15 above. Its corners follow the order of GetScreenCorners.
      Vector2 lo{run.origin.x, run.origin.y - (line.height - line.ascent)};
      Vector2 hi{run.origin.x + run.width, run.origin.y + line.ascent};
      item.corners[0] = m.Apply(lo);
      item.corners[1] = m.Apply({lo.x, hi.y});
      item.corners[2] = m.Apply(hi);
      item.corners[3] = m.Apply({hi.x, lo.y});
      item.color = run.style.color;
      item.color.a *= ctx.alpha;
      item.text.assign(run.text);
      item.origin = m.Apply(run.origin);
      item.fontSize = run.style.size * scale;
      item.bold = run.style.bold;
      item.italic = run.style.italic;
      item.font = itemFont;
    }
  }
}

}  // namespace Thornvale
