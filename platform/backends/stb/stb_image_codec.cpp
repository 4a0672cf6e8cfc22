// PNG writing and image decoding through stb.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"
#include "platform/render/image_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Thornvale::ImageIO {

namespace {
// The encoder hands over its output through this callback. Appending keeps the result right
// whether the PNG arrives in one piece or several.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  auto* p = static_cast<std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<std::uint8_t> EncodePNG(const std::vector<Color32>& pixels, int width, int height) {
  std::vector<std::uint8_t> out;
  // Widening width first makes the product size_t, so large dimensions don't overflow int. The
  // empty result is what WritePNG takes as failure.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return out;
  static_assert(sizeof(Color32) == 4);
  // The last argument is the row stride in bytes: rows are packed, so 3 pixels take 12.
  stbi_write_png_to_func(AppendBytes, &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

bool WritePNG(const std::string& path, const std::vector<Color32>& pixels, int width, int height) {
  std::vector<std::uint8_t> png = EncodePNG(pixels, width, height);
  if (png.empty()) {
    Log::Error("Could not encode the image for " + path);
    return false;
  }
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // A failed open also leaves the stream in a failed state, so one test covers opening and
  // writing.
  if (!f) {
    Log::Error("Could not write " + path);
    return false;
  }
  return true;
}

bool Decode(const std::uint8_t* data, size_t size, std::vector<Color32>& pixels, int& width, int& height) {
  if (!data || size == 0 || size > 0x7fffffff) return false;
  int w = 0, h = 0, n = 0;
  // The final 4 asks for four channels whatever the file holds, matching Color32; n receives the
  // file's own count and isn't used.
  stbi_uc* img = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!img) return false;
  // The outputs change only from here on, so a failed decode leaves the caller's values alone.
  pixels.resize(static_cast<size_t>(w) * h);
  std::memcpy(pixels.data(), img, pixels.size() * 4);
  stbi_image_free(img);
  width = w;
  height = h;
  return true;
}

bool DecodeFile(const std::string& path, std::vector<Color32>& pixels, int& width, int& height) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return Decode(bytes.data(), bytes.size(), pixels, width, height);
}

}  // namespace Thornvale::ImageIO
