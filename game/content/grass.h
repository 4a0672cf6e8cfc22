#pragma once
// Grass: clumps of bent blades scattered over the grassy ground, drawn in instanced batches of
// the cells near the camera.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace Thornvale::Content {

struct World;

// A clump of blades rooted at the origin, about 0.5 m tall, darker at the roots. Level 1 has
// fewer, wider blades for the distance.
std::shared_ptr<Mesh> GrassClumpMesh(std::uint64_t seed, int level = 0);
const std::shared_ptr<Material>& GrassMaterial();

// Draws its cells of clumps that are within reach and in view of the main camera; the far half
// of the reach uses the simpler clump.
class GrassField final : public Component {
 public:
  struct Cell {
    Bounds bounds;
    std::vector<Matrix4x4> matrices;
  };
  float m_DrawDistance = 60;
  std::shared_ptr<Mesh> m_Near, m_Far;
  std::vector<Cell> m_Cells;

  void LateUpdate() override;
  int drawnCells() const { return m_DrawnCells; }
  size_t clumpCount() const;

 private:
  int m_DrawnCells = 0;
};

struct GrassSettings {
  std::uint64_t seed = 7;
  float cellSize = 16;        // metres
  float clumpsPerSquareMetre = 0.35f;
};

// Scatters clumps where grass is the main ground layer, on gentle slopes and above the water.
GrassField* PlantGrass(Scene& scene, const World& world, const GrassSettings& settings = {});

}  // namespace Thornvale::Content
