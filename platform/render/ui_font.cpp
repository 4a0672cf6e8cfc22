#include "platform/render/ui_font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/device/paths.h"
#include "platform/log/log.h"

namespace Thornvale {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 1;
// The gameplay scene with the inventory open holds under 300 glyphs; the rest is room.
constexpr std::size_t kGlyphCapacity = 1024;
// The coverage of a large glyph at the largest pixel size (160): the biggest Latin one of our
// faces is 228 x 149 pixels. A bigger one makes room for itself once.
constexpr std::size_t kLargestGlyphBytes = 240 * 160;

// Mapped rather than read: a start touches only the few pages of tables and glyphs its text
// needs, where reading both faces (a megabyte and a half) into fresh memory cost more than a
// millisecond of page faults and copying. The files are ours and never rewritten in place.
std::unique_ptr<TrueTypeFace> LoadFace(const std::string& path, std::string& error) {
  error = "cannot read the font file '" + path + "'";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                     // The fonts are well under a megabyte each; anything past this is not a font we ship.
                     st.st_size <= (64 << 20);
  const auto size = sized ? static_cast<std::size_t>(st.st_size) : 0;
  // An empty file cannot be mapped; the face refuses it as too short.
  void* map = sized && size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
  ::close(fd);
  if (!sized || map == MAP_FAILED) return nullptr;
  std::shared_ptr<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(map), [size](const std::uint8_t* p) {
    if (p) ::munmap(const_cast<std::uint8_t*>(p), size);
  });
  error.clear();
  std::string why;
  auto face = TrueTypeFace::FromBytes(std::move(bytes), size, why);
  if (!face) error = "'" + path + "': " + why;
  return face;
}

}  // namespace

UIFont::UIFont() : m_Glyphs(kGlyphCapacity) { m_Raster.coverage.reserve(kLargestGlyphBytes); }

std::shared_ptr<UIFont> UIFont::Load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  auto regular = LoadFace(regularPath, error);
  if (!regular) return nullptr;
  std::shared_ptr<UIFont> font(new UIFont());
  font->m_Regular = std::move(regular);
  if (!boldPath.empty()) {
    std::string boldError;
    font->m_Bold = LoadFace(boldPath, boldError);
  }
  font->m_Name = std::filesystem::path(regularPath).stem().string();
  // Transparent black rather than transparent white: every draw from the atlas takes only its
  // alpha, and an all-zero texture is made without writing (or faulting in) its 4 MB.
  font->m_Atlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, false, Color32{0, 0, 0, 0});
  font->m_Atlas->name = font->m_Name + " Atlas";
  font->m_Atlas->filterMode = FilterMode::Bilinear;
  font->m_Atlas->wrapMode = TextureWrapMode::Clamp;
  font->m_Atlas->ignoreTextureLimit = true;
  return font;
}

std::vector<std::string> UIFont::SearchDirectories() {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (fs::exists(dir / "fonts" / "DejaVuSans.ttf", ec)) {
        dirs.push_back((dir / "fonts").string());
        break;
      }
  dirs.push_back(Paths::AssetsDir() + "/fonts");
#ifdef THORNVALE_FONTS_DIR
  dirs.push_back(THORNVALE_FONTS_DIR);
#endif
  dirs.push_back("/usr/share/fonts/truetype/dejavu");
  return dirs;
}

std::shared_ptr<UIFont> UIFont::LoadDefault() {
  std::error_code ec;
  std::string tried;
  for (const std::string& dir : SearchDirectories()) {
    std::string regular = dir + "/DejaVuSans.ttf";
    if (!std::filesystem::exists(regular, ec)) {
      tried += (tried.empty() ? "" : ", ") + dir;
      continue;
    }
    std::string error;
    if (auto font = Load(regular, dir + "/DejaVuSans-Bold.ttf", error)) return font;
    Log::Error("The UI font could not be loaded: " + error);
    return nullptr;
  }
  Log::Error("The UI font DejaVuSans.ttf was not found (looked in " + tried +
             "); install fonts-dejavu-core with ./scripts/setup. Text is drawn without glyphs.");
  return nullptr;
}

int UIFont::PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 4, 160); }

float UIFont::Advance(char32_t cp, float size, bool bold) const {
  const TrueTypeFace& face = Face(bold);
  if (cp == U'\t') return Advance(U' ', size, bold) * 4;
  if (!face.HasGlyph(cp) && cp != U' ') cp = face.HasGlyph(0xFFFD) ? char32_t{0xFFFD} : U'?';
  return static_cast<float>(face.Advance(cp)) * face.ScaleForEmSize(size);
}

float UIFont::LineHeight(float size) const {
  return static_cast<float>(m_Regular->ascent() - m_Regular->descent() + m_Regular->lineGap()) *
         m_Regular->ScaleForEmSize(size);
}

float UIFont::Ascent(float size) const {
  return static_cast<float>(m_Regular->ascent()) * m_Regular->ScaleForEmSize(size);
}

bool UIFont::Place(int w, int h, int& x, int& y) {
  if (w + 2 * kPadding > kAtlasSize || h + 2 * kPadding > kAtlasSize) return false;
  if (m_ShelfX + w + kPadding > kAtlasSize) {
    m_ShelfY += m_ShelfHeight + kPadding;
    m_ShelfX = kPadding;
    m_ShelfHeight = 0;
  }
  if (m_ShelfY + h + kPadding > kAtlasSize) return false;
  x = m_ShelfX;
  y = m_ShelfY;
  m_ShelfX += w + kPadding;
  m_ShelfHeight = std::max(m_ShelfHeight, h);
  return true;
}

Rect UIFont::Blit(int x, int y, int w, int h, const std::uint8_t* coverage) {
  // The atlas keeps texture rows bottom to top; the packer counts rows from the top.
  // Place kept the region inside the atlas, so each row is written straight into its pixels.
  std::span<Color32> pixels = m_Atlas->writablePixels();
  for (int r = 0; r < h; ++r) {
    Color32* row = pixels.data() + static_cast<size_t>(kAtlasSize - 1 - (y + r)) * kAtlasSize + x;
    const std::uint8_t* from = coverage + static_cast<size_t>(r) * w;
    for (int c = 0; c < w; ++c) row[c] = Color32{255, 255, 255, from[c]};
  }
  m_Atlas->Apply();
  const float inv = 1.f / kAtlasSize;
  return Rect{x * inv, (kAtlasSize - y - h) * inv, w * inv, h * inv};
}

Rect UIFont::AddImage(const std::string& key, int w, int h, const std::vector<std::uint8_t>& coverage) {
  if (auto it = m_Images.find(key); it != m_Images.end()) return it->second;
  int x = 0, y = 0;
  if (w <= 0 || h <= 0 || coverage.size() != static_cast<size_t>(w) * h || !Place(w, h, x, y)) return {};
  return m_Images[key] = Blit(x, y, w, h, coverage.data());
}

const UIFont::Glyph& UIFont::GetGlyph(char32_t cp, int pixelSize, bool bold) {
  bold = bold && m_Bold;
  const TrueTypeFace& face = Face(bold);
  if (!face.HasGlyph(cp) && cp != U' ' && cp != U'\t') cp = face.HasGlyph(0xFFFD) ? char32_t{0xFFFD} : U'?';
  std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | (static_cast<std::uint64_t>(pixelSize) << 1) | (bold ? 1 : 0);
  auto [glyph, added] = m_Glyphs.FindOrAdd(key);
  Glyph& g = *glyph;
  if (!added) return g;
  GlyphBitmap& bitmap = m_Raster;
  face.Rasterize(cp, face.ScaleForEmSize(static_cast<float>(pixelSize)), bitmap);
  int x = 0, y = 0;
  if (bitmap.width == 0 || !Place(bitmap.width, bitmap.height, x, y)) {
    if (bitmap.width > 0) {
      static bool warned = false;
      if (!warned) Log::Warning("The UI font atlas is full; some glyphs are not drawn");
      warned = true;
    }
    return g;
  }
  g.uv = Blit(x, y, bitmap.width, bitmap.height, bitmap.coverage.data());
  g.left = static_cast<float>(bitmap.left);
  g.top = static_cast<float>(bitmap.top);
  g.width = static_cast<float>(bitmap.width);
  g.height = static_cast<float>(bitmap.height);
  g.visible = true;
  return g;
}

}  // namespace Thornvale
