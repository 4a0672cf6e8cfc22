#pragma once
// The UI font: real glyph metrics for text layout and a texture of glyph coverage for drawing.
// Glyphs are rasterised on first use at the whole-pixel size they are drawn at, so small HUD
// text stays sharp; the atlas is uploaded again whenever new glyphs were added to it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/render/glyph_table.h"
#include "platform/render/texture.h"
#include "platform/render/truetype.h"
#include "platform/ui/font.h"

namespace Thornvale {

class UIFont final : public FontMetrics {
 public:
  struct Glyph {
    Rect uv;             // in the atlas; empty for blanks
    float left = 0, top = 0, width = 0, height = 0;  // pixels from the pen, y up
    bool visible = false;
  };

  // The regular face is required; the bold one is optional (bold text is then drawn regular).
  // Null with `error` set when the regular face cannot be read.
  static std::shared_ptr<UIFont> Load(const std::string& regularPath, const std::string& boldPath, std::string& error);
  // The DejaVu font copied into the build (or installed by scripts/setup). Logs a clear error
  // and returns null when it is nowhere to be found; callers keep the fixed-advance font then.
  static std::shared_ptr<UIFont> LoadDefault();
  // Where LoadDefault looks for "DejaVuSans.ttf", first match wins.
  static std::vector<std::string> SearchDirectories();

  const std::string& name() const override { return m_Name; }
  float Advance(char32_t codePoint, float size, bool bold) const override;
  float LineHeight(float size) const override;
  float Ascent(float size) const override;

  // The glyph of a code point at a whole pixel size (missing glyphs draw as U+FFFD or '?'). The
  // reference stays good until the next call. A glyph seen for the first time is rasterised into
  // the atlas without allocating (until the cache holds glyphCapacity() glyphs).
  const Glyph& GetGlyph(char32_t codePoint, int pixelSize, bool bold);
  const std::shared_ptr<Texture2D>& atlas() const { return m_Atlas; }
  // Adds a coverage image (rows top to bottom) to the atlas under a key, once; its region, or an
  // empty one when the atlas is full. The UI draws plain quads and sprite shapes from here so
  // they batch with text.
  Rect AddImage(const std::string& key, int width, int height, const std::vector<std::uint8_t>& coverage);
  // The region of an image added before, or null.
  const Rect* FindImage(const std::string& key) const {
    auto it = m_Images.find(key);
    return it == m_Images.end() ? nullptr : &it->second;
  }
  // Pixel size glyphs are drawn at for a requested size.
  static int PixelSize(float size);
  std::size_t glyphCount() const { return m_Glyphs.size(); }
  std::size_t glyphCapacity() const { return m_Glyphs.capacity(); }

 private:
  UIFont();
  const TrueTypeFace& Face(bool bold) const { return bold && m_Bold ? *m_Bold : *m_Regular; }
  bool Place(int w, int h, int& x, int& y);
  Rect Blit(int x, int y, int w, int h, const std::uint8_t* coverage);

  std::string m_Name;
  std::unique_ptr<TrueTypeFace> m_Regular, m_Bold;
  std::shared_ptr<Texture2D> m_Atlas;
  GlyphTable<Glyph> m_Glyphs;
  GlyphBitmap m_Raster;  // the glyph being added; its coverage keeps its room for the next one
  std::unordered_map<std::string, Rect> m_Images;
  int m_ShelfX = 1, m_ShelfY = 1, m_ShelfHeight = 0;  // packing cursor, rows from the top
};

}  // namespace Thornvale
