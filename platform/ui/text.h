#pragma once
// A block of (rich) text laid out inside its rectangle.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_dirty.h"
#include "platform/ui/rich_text.h"

namespace Thornvale {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A laid-out text: lines of single-style runs, positions in the text's own units.
struct TextLayout {
  struct Run {
    std::string text;
    TextStyle style;
    Vector2 origin;  // start of the run on its baseline
    float width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0, height = 0, ascent = 0;
  };
  std::vector<Line> lines;
  float width = 0, height = 0;
};

class Text : public Graphic {
 public:
  enum class HorizontalWrap { Wrap, Overflow };
  enum class VerticalWrap { Truncate, Overflow };

  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Overflow;
  bool richText = true;
  float lineSpacing = 1;
  FontRef font;  // none: the default font

  Text() { raycastTarget = false; }

  const std::string& text() const { return m_Text; }
  // Written into the text's own storage: a line that changes while play goes on (a number
  // ticking down, a message) reuses its room.
  void SetText(std::string_view text) {
    if (text == m_Text) return;
    m_Text.assign(text);
    ++m_TextVersion;
    ++s_AnyTextVersion;
    LayoutDirty::Mark(gameObject());
  }
  // Bumped by every change of any text's content (layouts that size themselves to text watch it).
  static unsigned anyTextVersion() { return s_AnyTextVersion; }
  // The text as the player reads it (tags removed when rich text is on).
  std::string visibleText() const;

  const FontMetrics& metrics() const;
  TextLayout ComputeLayout() const;
  float preferredWidth() const;   // widest line without wrapping
  float preferredHeight() const;  // height at the current width

  void Populate(UIDrawItemWriter& out, const DrawContext& ctx) const override;

 private:
  // What a layout was computed from; a layout is reused while its key reads the same.
  struct LayoutKey {
    unsigned textVersion = ~0u;
    float fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = false;
    float lineSpacing = 0;
    const FontMetrics* font = nullptr;
    Color color;
    float width = 0, boxHeight = 0;
    bool wrap = false, truncate = false;
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool operator==(const LayoutKey&) const = default;
  };
  struct CachedLayout {
    LayoutKey key;
    TextLayout layout;
  };
  LayoutKey KeyFor(float width, bool wrap, bool truncate, float boxHeight) const;
  const TextLayout& CachedLayoutFor(CachedLayout& slot, float width, bool wrap, bool truncate, float boxHeight) const;
  const TextLayout& PlacedLayout() const;
  // Lays the text out into `layout`, reusing the storage it holds.
  void Layout(float width, bool wrap, bool truncate, float boxHeight, TextLayout& layout) const;
  void Place(TextLayout& layout, const Rect& r) const;

  std::string m_Text;
  unsigned m_TextVersion = 0;
  static inline unsigned s_AnyTextVersion = 0;
  mutable CachedLayout m_Placed, m_PreferredWidth, m_PreferredHeight;
};

}  // namespace Thornvale
