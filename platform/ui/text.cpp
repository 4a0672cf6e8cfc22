#include "platform/ui/text.h"

#include <cmath>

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

std::vector<Token> Tokenize(const std::vector<TextSpan>& spans, const FontMetrics& font) {
  std::vector<Token> tokens;
  for (const TextSpan& span : spans) {
    std::vector<char32_t> cps = DecodeUtf8(span.text);
    for (char32_t cp : cps) {
      Token::Kind kind = cp == U'\n' ? Token::Break : (cp == U' ' || cp == U'\t') ? Token::Space : Token::Word;
      float adv = kind == Token::Break ? 0 : font.Advance(cp, span.style.size, span.style.bold);
      // A word continues across a style change (so "<b>x</b>2" wraps as one word).
      bool join = !tokens.empty() && kind != Token::Break && tokens.back().kind == kind && tokens.back().style == span.style;
      if (!join) tokens.push_back({kind, {}, span.style, 0});
      if (kind != Token::Break) AppendUtf8(tokens.back().text, cp);
      tokens.back().width += adv;
    }
  }
  return tokens;
}

void AddRun(TextLayout::Line& line, const Token& t) {
  if (!line.runs.empty() && line.runs.back().style == t.style) {
    line.runs.back().text += t.text;
    line.runs.back().width += t.width;
  } else {
    line.runs.push_back({t.text, t.style, {line.width, 0}, t.width});
  }
  line.width += t.width;
}

}  // namespace

const FontMetrics& Text::metrics() const {
  static const FontRef fallback = Fonts::Default();
  if (font) return *font;
  FontRef def = Fonts::Default();
  return def ? *def : *fallback;
}

std::string Text::visibleText() const { return richText ? StripRichText(m_Text) : m_Text; }

TextLayout Text::Layout(float width, bool wrap, bool truncate, float boxHeight) const {
  const FontMetrics& fm = metrics();
  TextStyle base;
  base.color = color;
  base.size = fontSize;
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  std::vector<TextSpan> spans = richText ? ParseRichText(m_Text, base) : std::vector<TextSpan>{{m_Text, base}};
  std::vector<Token> tokens = Tokenize(spans, fm);

  TextLayout layout;
  layout.lines.emplace_back();
  std::vector<std::vector<Token>> lineTokens(1);
  for (const Token& t : tokens) {
    if (t.kind == Token::Break) {
      layout.lines.emplace_back();
      continue;
    }
    TextLayout::Line& line = layout.lines.back();
    if (wrap && t.kind == Token::Word && line.width > 0 && line.width + t.width > width) {
      // Trailing blanks of the broken line do not count toward its width.
      while (!line.runs.empty() && line.runs.back().text.find_last_not_of(" \t") == std::string::npos) {
        line.width -= line.runs.back().width;
        line.runs.pop_back();
      }
      if (!line.runs.empty()) {
        auto& r = line.runs.back();
        size_t keep = r.text.find_last_not_of(" \t") + 1;
        float per = r.text.empty() ? 0 : r.width / static_cast<float>(DecodeUtf8(r.text).size());
        float cut = per * static_cast<float>(DecodeUtf8(std::string_view(r.text).substr(keep)).size());
        r.text.resize(keep);
        r.width -= cut;
        line.width -= cut;
      }
      layout.lines.emplace_back();
    }
    TextLayout::Line& target = layout.lines.back();
    if (wrap && t.kind == Token::Space && target.width == 0 && layout.lines.size() > 1) continue;
    AddRun(target, t);
  }

  // Line metrics, then vertical placement from the top of the text (y = 0, going down).
  float y = 0;
  for (auto& line : layout.lines) {
    // An empty line is as tall as the base size; otherwise its tallest run decides.
    float size = line.runs.empty() ? fontSize : 0;
    for (auto& r : line.runs) size = std::fmax(size, r.style.size);
    line.height = fm.LineHeight(size) * lineSpacing;
    line.ascent = fm.Ascent(size);
    for (auto& r : line.runs) r.origin.y = y - line.ascent;
    y -= line.height;
    layout.width = std::fmax(layout.width, line.width);
  }
  if (truncate) {
    float h = 0;
    size_t keep = 0;
    for (; keep < layout.lines.size(); ++keep) {
      if (keep > 0 && h + layout.lines[keep].height > boxHeight + 0.01f) break;
      h += layout.lines[keep].height;
    }
    layout.lines.resize(keep);
  }
  layout.height = 0;
  for (auto& line : layout.lines) layout.height += line.height;
  return layout;
}

Text::LayoutKey Text::KeyFor(float width, bool wrap, bool truncate, float boxHeight) const {
  LayoutKey k;
  k.textVersion = m_TextVersion;
  k.fontSize = fontSize;
  k.fontStyle = fontStyle;
  k.richText = richText;
  k.lineSpacing = lineSpacing;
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
    slot.layout = Layout(width, wrap, truncate, boxHeight);
    slot.key = k;
  }
  return slot.layout;
}

void Text::Place(TextLayout& layout, const Rect& r) const {
  int a = static_cast<int>(alignment);
  int col = a % 3, row = a / 3;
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
  k.rect = r;
  k.alignment = alignment;
  if (!(m_Placed.key == k)) {
    m_Placed.layout = Layout(k.width, k.wrap, k.truncate, k.boxHeight);
    Place(m_Placed.layout, r);
    m_Placed.key = k;
  }
  return m_Placed.layout;
}

TextLayout Text::ComputeLayout() const { return PlacedLayout(); }

float Text::preferredWidth() const { return CachedLayoutFor(m_PreferredWidth, 0, false, false, 0).width; }

float Text::preferredHeight() const {
  return CachedLayoutFor(m_PreferredHeight, rectTransform()->rect().width, horizontalOverflow == HorizontalWrap::Wrap,
                         false, 0)
      .height;
}

void Text::Populate(UIDrawItemWriter& out, const DrawContext& ctx) const {
  if (m_Text.empty()) return;
  const TextLayout& layout = PlacedLayout();
  Affine2 m = rectTransform()->localToScreen();
  float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  const FontRef& itemFont = font ? font : Fonts::Default();
  for (const auto& line : layout.lines) {
    for (const auto& run : line.runs) {
      if (run.text.empty()) continue;
      UIDrawItem& item = AddBaseItem(out, UIDrawItem::Kind::Text, ctx);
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
