#pragma once
// A TrueType face as the UI font needs it: metrics in font units and glyph coverage bitmaps
// (implemented by the font backend).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Thornvale {

struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;  // from the pen on the baseline to the bitmap's top-left, pixels (y up)
  std::vector<std::uint8_t> coverage;  // rows top to bottom
};

class TrueTypeFace {
 public:
  virtual ~TrueTypeFace() = default;
  // Null with `error` set when the bytes are not a font this backend reads.
  static std::unique_ptr<TrueTypeFace> FromBytes(std::vector<std::uint8_t> bytes, std::string& error);
  // The same from `size` bytes kept alive by `bytes` for as long as the face (a font file mapped
  // into memory: the fonts are most of a megabyte each, and a start reads only a few pages of them).
  static std::unique_ptr<TrueTypeFace> FromBytes(std::shared_ptr<const std::uint8_t> bytes, std::size_t size, std::string& error);

  // Font units to pixels for a font whose em square is `pixels` tall (the usual "font size").
  virtual float ScaleForEmSize(float pixels) const = 0;
  // Font units; descent is negative.
  virtual int ascent() const = 0;
  virtual int descent() const = 0;
  virtual int lineGap() const = 0;
  virtual bool HasGlyph(char32_t codePoint) const = 0;
  virtual int Advance(char32_t codePoint) const = 0;  // font units
  // Draws a glyph into `out`, reusing the room its coverage already has. Not for use from two
  // threads at once: a face keeps one block of scratch memory for drawing.
  virtual void Rasterize(char32_t codePoint, float scale, GlyphBitmap& out) const = 0;
};

}  // namespace Thornvale
