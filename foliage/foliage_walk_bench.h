#pragma once
// Measuring the renderer's walk without a GPU: stand-in types for whatever a foliage file holds,
// a fixed camera path over its extent, and a reference scene of trees and grass at a chosen
// density. The benchmark and `thornvale --foliage-bench` share it.
#include <cstdint>
#include <memory>
#include <vector>

#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_renderer.h"
#include "foliage/foliage_type.h"

namespace Thornvale::FoliageWalkBench {

// A tree type (three levels, 300 m) for every hash at cell level and a grass type (100 m,
// instanced) for every hash in sub-cells.
std::vector<std::shared_ptr<FoliageType>> StandInTypes(const FoliageDataRuntime& data);

// The camera of frame `frame` of `frames`: 2 m above the middle height, going round an ellipse
// inside the data's extent and looking along it, 60° high at 16:9 out to 1000 m.
struct CameraPose {
  Matrix4x4 worldToClip;
  Vector3 position;
};
CameraPose PathPose(const Bounds& extent, int frame, int frames);
// The box of every cell's culling box (empty data: a 100 m box at the origin).
Bounds Extent(const FoliageDataRuntime& data);

// A square of `side` metres at height 0 with a tree every `treeSpacing` metres (jittered) and
// `grassPerSquareMetre` grass clumps, in runtime form.
FoliageDataRuntime ReferenceScene(float side, float treeSpacing, float grassPerSquareMetre, std::uint32_t seed = 7);

struct Result {
  double nsPerInstanceTested = 0;  // walk time over trees tested plus grass in culled-in sub-cells
  // Walk time over the matrices written: each drawn tree's into its batch, and every batch's into
  // the frame's draw queue.
  double nsPerMatrixWritten = 0;
  double loopNsPerMatrix = 0;      // a plain loop writing the same matrices
  std::int64_t frames = 0, instancesTested = 0, matricesWritten = 0, treesTested = 0, grassTested = 0;
  std::int64_t drawCalls = 0;
};
// Walks `frames` frames along the path (culling, levels, batches and the draws queued for a
// frame that is not drawn), then times a plain copy of as many matrices.
Result Measure(FoliageDataRuntime& data, const std::vector<std::shared_ptr<FoliageType>>& types, int frames);

// One frame of the walk with a renderer already set up (the benchmark's inner loop).
void WalkFrame(FoliageRenderer& renderer, const Bounds& extent, int frame, int frames);

}  // namespace Thornvale::FoliageWalkBench
