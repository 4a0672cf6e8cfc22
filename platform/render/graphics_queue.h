#pragma once
// This frame's immediate draws (Graphics::Draw*), kept until the render step has drawn them.
// Storage is reused from frame to frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/graphics.h"

namespace Thornvale {

struct QueuedDraw {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  int subMesh = 0;
  size_t matrixOffset = 0, matrixCount = 0;
  int block = -1;  // index into blocks, -1: none
  ShadowCastingMode shadows = ShadowCastingMode::On;
  bool receiveShadows = true;
  int layer = 0;
  Camera* camera = nullptr;
  // Indirect draws.
  bool indirect = false;
  Bounds bounds;
  std::shared_ptr<GraphicsBuffer> arguments;
  int argsOffset = 0;
};

struct QueuedLine {
  Vector3 from, to;
  Color color;
  Camera* camera = nullptr;
};

class GraphicsQueue {
 public:
  static GraphicsQueue& Get();
  std::vector<QueuedDraw> draws;
  std::vector<Matrix4x4> matrices;
  std::vector<MaterialPropertyBlock> blocks;
  size_t blockCount = 0;  // blocks in use (the vector keeps spare ones)
  std::vector<QueuedLine> lines;
  std::int64_t frame = -1;

  // Drops a previous frame's leftovers (when nothing rendered them).
  void BeginAdd();
  int AddBlock(const MaterialPropertyBlock* block);
  void Clear();
};

}  // namespace Thornvale
