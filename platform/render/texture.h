#pragma once
// Textures: pixels kept on the CPU and uploaded by the render device when their version changes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/color.h"

namespace Thornvale {

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };
enum class TextureWrapMode : std::uint8_t { Repeat, Clamp };

class Texture {
 public:
  Texture();
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  // UI atlases keep their full size whatever the quality level's texture limit is.
  bool ignoreTextureLimit = false;

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  std::uint64_t id() const { return m_Id; }
  std::uint32_t version() const { return m_Version; }

 protected:
  int m_Width = 0, m_Height = 0;
  std::uint32_t m_Version = 1;

 private:
  std::uint64_t m_Id;
};

// Pixel memory comes zeroed from calloc, which for a texture of any size is fresh pages the
// kernel has not handed out yet: a texture made all zero (the UI font's atlas, 4 MB) costs no
// page until something is drawn into it, where filling it cost milliseconds of every start.
// Elements made without a value keep those zero bytes; only Texture2D's constructor makes them,
// on memory fresh from allocate.
template <class T>
struct ZeroedPixelAllocator {
  using value_type = T;
  ZeroedPixelAllocator() = default;
  template <class U>
  ZeroedPixelAllocator(const ZeroedPixelAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    void* p = std::calloc(n ? n : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
  template <class U>
  bool operator==(const ZeroedPixelAllocator<U>&) const noexcept {
    return true;
  }
};

class Texture2D final : public Texture {
 public:
  using Pixels = std::vector<Color32, ZeroedPixelAllocator<Color32>>;

  Texture2D(int width, int height, bool mipmaps = true, Color32 fill = {255, 255, 255, 255});

  bool mipmaps() const { return m_Mipmaps; }
  // Rows bottom to top, as texture coordinates run.
  const Pixels& pixels() const { return m_Pixels; }
  // The same pixels to write in place (a cached image read straight into them); Apply after.
  std::span<Color32> writablePixels() { return m_Pixels; }
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const;
  // Reads with bilinear filtering and wrapping at normalised coordinates.
  Color GetPixelBilinear(float u, float v) const;
  // Writes outside the texture are ignored.
  void SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::From(c)); }
  void SetPixel32(int x, int y, Color32 c);
  // Ignored unless width*height long. The texture's own storage is taken over; a plain vector is copied.
  void SetPixels32(Pixels pixels);
  void SetPixels32(const std::vector<Color32>& pixels);
  void Fill(Color32 c);
  // Marks the pixels changed so the device uploads them again.
  void Apply() { ++m_Version; }

  // PNG, JPEG, TGA or BMP through the image backend; null (and an error logged) when unreadable.
  static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path);
  static std::shared_ptr<Texture2D> LoadFromMemory(const std::uint8_t* data, size_t size, const std::string& name);
  // PNG bytes of the texture, top row first as image files store it.
  std::vector<std::uint8_t> EncodeToPNG() const;

  static const std::shared_ptr<Texture2D>& whiteTexture();

 private:
  bool m_Mipmaps;
  Pixels m_Pixels;
};

// Textures by name, for sprites that name the texture they are a region of.
class TextureLibrary {
 public:
  static void Register(const std::string& name, std::shared_ptr<Texture2D> texture);
  static std::shared_ptr<Texture2D> Find(const std::string& name);
  static void Clear();
};

}  // namespace Thornvale
