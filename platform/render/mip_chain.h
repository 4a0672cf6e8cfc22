#pragma once
// A texture's mip levels made on the CPU. A driver that rasterises on the CPU (Mesa's llvmpipe,
// phones' fallback renderers) makes glGenerateMipmap a draw per level, and its first one builds
// the blit programs: about a tenth of a second before the first frame, for a 64 x 128 texture.
// Averaging four texels is what a GPU's linear-filtered halving gives for a power-of-two size.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/color.h"

namespace Thornvale {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<Color32> pixels;  // rows bottom to top, like the texture's
};

// The level below a `width` x `height` one: each side halved (never below 1), each texel the
// rounded mean of the 2 x 2 texels above it (a side of 1 averages the texels along the other; an
// odd side leaves its last row or column out, as the halving's texel centres do).
void HalveMipLevel(std::span<const Color32> pixels, int width, int height, MipLevel& out);

// Every level below the given one down to 1 x 1, in order; empty for a 1 x 1 texture or
// pixels that are not `width` x `height`.
std::vector<MipLevel> MakeMipChain(std::span<const Color32> pixels, int width, int height);

}  // namespace Thornvale
