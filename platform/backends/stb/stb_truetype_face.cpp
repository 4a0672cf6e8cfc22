// TrueType faces through stb_truetype.
#include <cstring>

#include "platform/render/truetype.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Thornvale {
namespace {

class StbFace final : public TrueTypeFace {
 public:
  explicit StbFace(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

  bool Init() {
    int offset = stbtt_GetFontOffsetForIndex(m_Bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&m_Info, m_Bytes.data(), offset)) return false;
    stbtt_GetFontVMetrics(&m_Info, &m_Ascent, &m_Descent, &m_LineGap);
    return m_Ascent > m_Descent;
  }

  float ScaleForEmSize(float pixels) const override {
    return stbtt_ScaleForMappingEmToPixels(&m_Info, pixels);
  }
  int ascent() const override { return m_Ascent; }
  int descent() const override { return m_Descent; }
  int lineGap() const override { return m_LineGap; }
  bool HasGlyph(char32_t cp) const override { return stbtt_FindGlyphIndex(&m_Info, static_cast<int>(cp)) != 0; }
  int Advance(char32_t cp) const override {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&m_Info, static_cast<int>(cp), &advance, &bearing);
    return advance;
  }
  GlyphBitmap Rasterize(char32_t cp, float scale) const override {
    GlyphBitmap g;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&m_Info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = -y0;
    if (g.width <= 0 || g.height <= 0) {
      g.width = g.height = 0;
      return g;
    }
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    stbtt_MakeCodepointBitmap(&m_Info, g.coverage.data(), g.width, g.height, g.width, scale, scale,
                              static_cast<int>(cp));
    return g;
  }

 private:
  std::vector<std::uint8_t> m_Bytes;  // stb reads the font in place
  stbtt_fontinfo m_Info{};
  int m_Ascent = 0, m_Descent = 0, m_LineGap = 0;
};

}  // namespace

std::unique_ptr<TrueTypeFace> TrueTypeFace::FromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12) {
    error = "the file is too short to be a font";
    return nullptr;
  }
  auto face = std::make_unique<StbFace>(std::move(bytes));
  if (!face->Init()) {
    error = "the file is not a TrueType font";
    return nullptr;
  }
  return face;
}

}  // namespace Thornvale
