#pragma once
// A block of (rich) text laid out inside its rectangle.
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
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
  void SetText(std::string text) { m_Text = std::move(text); }
  // The text as the player reads it (tags removed when rich text is on).
  std::string visibleText() const;

  const FontMetrics& metrics() const;
  TextLayout ComputeLayout() const;
  float preferredWidth() const;   // widest line without wrapping
  float preferredHeight() const;  // height at the current width

  void Populate(std::vector<UIDrawItem>& out, const DrawContext& ctx) const override;

 private:
  TextLayout Layout(float width, bool wrap, bool truncate, float boxHeight) const;
  std::string m_Text;
};

}  // namespace Thornvale
