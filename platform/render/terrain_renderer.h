#pragma once
// Draws a terrain: its heightmap as chunks of mesh with blended layers, and its trees as
// instanced batches per prototype and level of detail.
#include <functional>
#include <span>
#include <vector>

#include "platform/render/render_device.h"
#include "platform/render/terrain.h"

namespace Thornvale {

class TerrainRenderer {
 public:
  using Push = std::function<void(const DrawItem&, size_t matrixOffset, size_t matrixCount)>;
  static void Collect(Terrain& terrain, Camera& camera, const ViewState& view, std::span<const Plane, 6> planes,
                      std::vector<Matrix4x4>& matrices, const Push& push);
  // The built-in terrain material: up to four layers blended by the vertex weights.
  static std::shared_ptr<Material> DefaultMaterial(const TerrainData& data);
  // The heightmap as meshes of up to kChunkQuads squared quads, in the terrain's space: positions,
  // normals, ground uvs and the first four layers' weights as colours.
  static std::vector<std::shared_ptr<Mesh>> BuildChunkMeshes(const TerrainData& data);
  // How many meshes BuildChunkMeshes makes for `data`.
  static std::size_t ChunkCount(const TerrainData& data);
  static void ForgetAll() {}
  static constexpr int kChunkQuads = 32;
};

}  // namespace Thornvale
