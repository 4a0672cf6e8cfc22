// TrueType faces through stb_truetype.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/truetype.h"

namespace Thornvale {
namespace {

// stb_truetype asks for memory for every glyph it draws (the outline, its flattened points, the
// edges, the active edges, a scanline) and gives it all back before it returns. A face answers
// from one block of its own, emptied before each glyph, so a glyph drawn for the first time in
// play allocates nothing; a glyph needing more than the block (none of ours comes near) gets
// the rest from the heap.
class GlyphScratch {
 public:
  // The most any glyph of our faces up to U+21FF asks for at the largest UI size (160 px) is
  // about 37 KB.
  static constexpr std::size_t kBytes = 64u << 10;

  void Reset() { m_Used = 0; }
  static void* Allocate(void* scratch, std::size_t bytes) {
    return scratch ? static_cast<GlyphScratch*>(scratch)->Take(bytes) : std::malloc(bytes);
  }
  static void Free(void* scratch, void* p) {
    if (!scratch || !static_cast<GlyphScratch*>(scratch)->Owns(p)) std::free(p);
  }

 private:
  void* Take(std::size_t bytes) {
    bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (bytes > kBytes - m_Used) return std::malloc(bytes);
    void* p = m_Block.get() + m_Used;
    m_Used += bytes;
    return p;
  }
  bool Owns(const void* p) const {
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= m_Block.get() && b < m_Block.get() + kBytes;
  }

  std::unique_ptr<unsigned char[]> m_Block{new unsigned char[kBytes]};
  std::size_t m_Used = 0;
};

}  // namespace
}  // namespace Thornvale

#define STBTT_malloc(bytes, scratch) (::Thornvale::GlyphScratch::Allocate((scratch), (bytes)))
#define STBTT_free(p, scratch) (::Thornvale::GlyphScratch::Free((scratch), (p)))
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Thornvale {
namespace {

class StbFace final : public TrueTypeFace {
 public:
  explicit StbFace(std::shared_ptr<const std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

  bool Init() {
    int offset = stbtt_GetFontOffsetForIndex(m_Bytes.get(), 0);
    if (offset < 0 || !stbtt_InitFont(&m_Info, m_Bytes.get(), offset)) return false;
    m_Info.userdata = &m_Scratch;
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
  void Rasterize(char32_t cp, float scale, GlyphBitmap& g) const override {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&m_Info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    g.top = -y0;
    if (g.width <= 0 || g.height <= 0) {
      g.width = g.height = 0;
      g.coverage.clear();
      return;
    }
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    m_Scratch.Reset();
    stbtt_MakeCodepointBitmap(&m_Info, g.coverage.data(), g.width, g.height, g.width, scale, scale,
                              static_cast<int>(cp));
  }

 private:
  std::shared_ptr<const std::uint8_t> m_Bytes;  // stb reads the font in place
  stbtt_fontinfo m_Info{};
  mutable GlyphScratch m_Scratch;
  int m_Ascent = 0, m_Descent = 0, m_LineGap = 0;
};

}  // namespace

std::unique_ptr<TrueTypeFace> TrueTypeFace::FromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
  const std::size_t size = bytes.size();
  auto owner = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  return FromBytes(std::shared_ptr<const std::uint8_t>(owner, owner->data()), size, error);
}

std::unique_ptr<TrueTypeFace> TrueTypeFace::FromBytes(std::shared_ptr<const std::uint8_t> bytes, std::size_t size, std::string& error) {
  if (!bytes || size < 12) {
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
