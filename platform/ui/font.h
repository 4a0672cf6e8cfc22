#pragma once
// How wide and tall text is. The renderer can plug in a real font's metrics; until then every
// glyph has the same advance, which keeps headless layouts predictable.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Thornvale {

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  virtual const std::string& name() const = 0;
  // Horizontal advance of one code point at a pixel size.
  virtual float Advance(char32_t codePoint, float size, bool bold) const = 0;
  virtual float LineHeight(float size) const = 0;
  virtual float Ascent(float size) const = 0;
};

class FixedAdvanceFont final : public FontMetrics {
 public:
  explicit FixedAdvanceFont(float advance = 0.6f, float lineHeight = 1.2f, float ascent = 0.9f)
      : m_Advance(advance), m_LineHeight(lineHeight), m_Ascent(ascent) {}
  const std::string& name() const override { return m_Name; }
  float Advance(char32_t cp, float size, bool bold) const override {
    return cp == U'\t' ? m_Advance * size * 4 : m_Advance * size * (bold ? 1.05f : 1.f);
  }
  float LineHeight(float size) const override { return m_LineHeight * size; }
  float Ascent(float size) const override { return m_Ascent * size; }

 private:
  std::string m_Name = "Fixed";
  float m_Advance, m_LineHeight, m_Ascent;
};

using FontRef = std::shared_ptr<const FontMetrics>;

class Fonts {
 public:
  // The font texts use when none is set.
  static FontRef Default();
  static void SetDefault(FontRef font);
};

// Decodes UTF-8; bad bytes read as U+FFFD, one per byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);
// The code point at `at`, moving `at` past it (the same reading as DecodeUtf8, one at a time).
char32_t NextUtf8(std::string_view text, std::size_t& at);
// How many code points DecodeUtf8 would give.
std::size_t CountUtf8(std::string_view text);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace Thornvale
