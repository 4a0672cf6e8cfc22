/*
 * Builds grass clumps as small meshes, scatters them over the terrain and draws those near the
 * camera. PlantGrass runs first: it gives a GrassField its near and far mesh, then sorts the
 * clumps into grid cells, each with its matrices and bounds. LateUpdate tests whole cells for
 * distance and view, so one visible cell is one instanced draw. Blade shapes and planting both
 * come from seeded random streams, where the order of the draws decides the result.
 */
#include "game/content/grass.h"

#include <cmath>

#include "game/content/world_content.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Thornvale::Content {

std::shared_ptr<Mesh> GrassClumpMesh(std::uint64_t seed, int level) {
  // Offsetting the seed gives each level its own stream: with seed 7 the near clump uses 7 and the
  // far one 108, so their blades don't match up.
  Random random(seed + static_cast<std::uint64_t>(level) * 101);
  std::vector<Vector3> v, n;
  std::vector<Color> c;
  std::vector<std::uint32_t> idx;
  const int blades = level == 0 ? 14 : 6, segments = level == 0 ? 3 : 1;
  const Color root{0.13f, 0.27f, 0.08f}, tip{0.46f, 0.62f, 0.24f};
  for (int b = 0; b < blades; ++b) {
    float angle = random.Range(0.f, 2 * Mathf::PI), lean = random.Range(0.15f, 0.5f);
    // Width is measured from the spine to each edge; far blades get double, which makes up for
    // part of the cover lost in going from 14 blades to 6.
    float height = random.Range(0.3f, 0.6f), width = (level == 0 ? 0.025f : 0.05f) * random.Range(0.8f, 1.2f);
    Vector3 base{std::cos(angle) * random.Range(0.f, 0.12f), 0, std::sin(angle) * random.Range(0.f, 0.12f)};
    Vector3 out{std::cos(angle), 0, std::sin(angle)}, side{-out.z, 0, out.x};
    Color shade = Color::Lerp(tip, Color(0.55f, 0.6f, 0.25f), random.Range(0.f, 0.4f));
    auto first = static_cast<std::uint32_t>(v.size());
    for (int s = 0; s <= segments; ++s) {
      float t = static_cast<float>(s) / segments;
      // Blades arc outwards and narrow to a point.
      Vector3 spine = base + out * (lean * height * t * t) + Vector3{0, height * t, 0};
      float w = width * (1 - t * 0.9f);
      Color col = Color::Lerp(root, shade, t);
      // Normals lean up so the clump is lit like the ground it grows from.
      Vector3 normal = (Vector3{0, 1, 0} + out * 0.4f).normalized();
      v.push_back(spine - side * w);
      v.push_back(spine + side * w);
      n.push_back(normal);
      n.push_back(normal);
      c.push_back(col);
      c.push_back(col);
    }
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = first + static_cast<std::uint32_t>(s) * 2;
      // Two triangles join one vertex pair to the next: in the first blade, segment 1 gives 2, 4,
      // 3 and 3, 4, 5.
      idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  auto mesh = std::make_shared<Mesh>(level == 0 ? "Grass Clump" : "Grass Clump Far");
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetColors(std::move(c));
  mesh->SetTriangles(std::move(idx));
  return mesh;
}

const std::shared_ptr<Material>& GrassMaterial() {
  static const auto material = [] {
    auto m = Material::Create("Thornvale/Lit", "Grass");
    m->SetDoubleSided(true);  // blades are single sheets
    return m;
  }();
  return material;
}

size_t GrassField::clumpCount() const {
  size_t n = 0;
  for (const Cell& c : m_Cells) n += c.matrices.size();
  return n;
}

void GrassField::LateUpdate() {
  m_DrawnCells = 0;
  Camera* camera = Camera::main();
  if (!camera || !m_Near) return;
  Plane planes[6];
  GeometryUtility::CalculateFrustumPlanes(*camera, planes);
  const Vector3 eye = camera->transform()->position();
  for (const Cell& cell : m_Cells) {
    float distance = std::sqrt(cell.bounds.SqrDistance(eye));
    if (distance > m_DrawDistance || !GeometryUtility::TestPlanesAABB(planes, cell.bounds)) continue;
    // Past half the draw distance the far mesh takes over, say beyond 30 m of 60; a field without
    // one keeps the near mesh.
    const auto& mesh = distance > m_DrawDistance * 0.5f && m_Far ? m_Far : m_Near;
    Graphics::DrawMeshInstanced(mesh, 0, GrassMaterial(), cell.matrices, nullptr, ShadowCastingMode::Off, true);
    ++m_DrawnCells;
  }
}

GrassField* PlantGrass(Scene& scene, const World& world, const GrassSettings& s) {
  GameObject* go = scene.CreateGameObject("Grass");
  auto* field = go->AddComponent<GrassField>();
  field->m_Near = GrassClumpMesh(s.seed, 0);
  field->m_Far = GrassClumpMesh(s.seed, 1);
  // Without terrain the caller still gets a field, with meshes but no cells, so it draws nothing.
  if (!world.data || !world.terrainObject) return field;
  const TerrainData& data = *world.data;
  const Vector3 origin = world.terrainObject->transform()->position(), size = data.size();
  Random random(s.seed);
  // The count rounds down but the cells still span the terrain: 100 m at a cell size of 30 gives 3
  // cells of 33.3 m.
  const int cellsX = std::max(1, static_cast<int>(size.x / s.cellSize)), cellsZ = std::max(1, static_cast<int>(size.z / s.cellSize));
  const int perCell = static_cast<int>(s.cellSize * s.cellSize * s.clumpsPerSquareMetre);
  const int grassLayer = 0;
  for (int cz = 0; cz < cellsZ; ++cz)
    for (int cx = 0; cx < cellsX; ++cx) {
      GrassField::Cell cell;
      Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (int i = 0; i < perCell; ++i) {
        float u = (cx + random.Value()) / cellsX, v = (cz + random.Value()) / cellsZ;
        float height = data.GetInterpolatedHeight(u, v);
        // A rejected spot is dropped, not retried, so perCell is an upper limit. It also skips the
        // later random draws, so changing the terrain or these limits moves the clumps planted
        // after it.
        if (height < world.waterHeight + 0.4f || data.GetSteepness(u, v) > 26) continue;
        if (data.alphamapLayers() > grassLayer && data.GetAlphamapWeights(u, v)[grassLayer] < 0.6f) continue;
        Vector3 at = origin + Vector3{u * size.x, height - 0.03f, v * size.z};
        float k = random.Range(0.7f, 1.3f);
        cell.matrices.push_back(Matrix4x4::TRS(at, Quaternion::Euler(0, random.Range(0.f, 360.f), 0), {k, k * random.Range(0.8f, 1.2f), k}));
        lo = Vector3::Min(lo, at);
        hi = Vector3::Max(hi, at + Vector3{0, 0.8f, 0});
      }
      // Skipping empty cells also keeps their inverted lo and hi out of the bounds.
      if (cell.matrices.empty()) continue;
      cell.bounds = Bounds((lo + hi) * 0.5f, hi - lo + Vector3{0.6f, 0, 0.6f});
      field->m_Cells.push_back(std::move(cell));
    }
  return field;
}

}  // namespace Thornvale::Content
