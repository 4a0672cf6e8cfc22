#pragma once

namespace Thornvale {

// What a tool is good for; trees want wood cutters, rocks want rock breakers.
enum class ToolPurpose { CutWood = 0, BreakRocks = 1 };

}  // namespace Thornvale
