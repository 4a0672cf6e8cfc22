/*
 * Shrinks a texture step by step, averaging the first level from the caller's pixels and each
 * later one from the level made just before it, until both sides are 1.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace Thornvale {

void HalveMipLevel(std::span<const Color32> pixels, int width, int height, MipLevel& out) {
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // A side of one texel is read twice over instead of past its end.
  const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
  for (int y = 0; y < out.height; ++y) {
    // With a height of 5, dy is 1 and output rows 0 and 1 read rows 0-1 and 2-3; with a height of
    // 1, dy is 0 and both pointers name the same row.
    const Color32* row0 = &pixels[static_cast<size_t>(y * (dy + 1)) * width];
    const Color32* row1 = row0 + static_cast<size_t>(dy) * width;
    Color32* to = &out.pixels[static_cast<size_t>(y) * out.width];
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * (dx + 1), x1 = x0 + dx;
      const Color32 a = row0[x0], b = row0[x1], c = row1[x0], d = row1[x1];
      // Adding 2 before the division rounds to nearest: 0, 0, 1, 1 gives 4 / 4 = 1, not 0.
      to[x] = {static_cast<std::uint8_t>((a.r + b.r + c.r + d.r + 2) / 4), static_cast<std::uint8_t>((a.g + b.g + c.g + d.g + 2) / 4),
               static_cast<std::uint8_t>((a.b + b.b + c.b + d.b + 2) / 4), static_cast<std::uint8_t>((a.a + b.a + c.a + d.a + 2) / 4)};
    }
  }
}

std::vector<MipLevel> MakeMipChain(std::span<const Color32> pixels, int width, int height) {
  std::vector<MipLevel> chain;
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return chain;
  while (width > 1 || height > 1) {
    MipLevel next;
    // The result goes to a separate level, so the source in chain.back() stays unchanged while it
    // is read.
    HalveMipLevel(chain.empty() ? pixels : std::span<const Color32>(chain.back().pixels), width, height, next);
    width = next.width;
    height = next.height;
    chain.push_back(std::move(next));
  }
  return chain;
}

}  // namespace Thornvale
