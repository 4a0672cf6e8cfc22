/*
 * Keeps the grids behind a terrain (heights, layer weights, trees) and answers questions about its
 * surface. Setters check or clamp their input, change the stored data and raise one of two version
 * counters, so that anything built from older data can be told apart. Normals, steepness and world
 * sampling all go through GetInterpolatedHeight, which blends single samples read by
 * GetHeightNormalized. The Terrain component adds a world position and enters the shared registry
 * on enable, leaving it on disable.
 */
#include "platform/render/terrain.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/log/log.h"
#include "platform/render/registry.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

namespace {
// The counter is atomic, so data objects constructed on different threads still get different ids.
std::uint64_t NextTerrainId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

TerrainData::TerrainData() : m_Id(NextTerrainId()) {
  m_Heights.assign(static_cast<size_t>(m_Res) * m_Res, 0.f);
  ResetAlpha();
}

void TerrainData::SetHeightmapResolution(int res) {
  // At least two samples per side are needed: interpolation works on whole quads, and the normal's
  // step divides by m_Res - 1.
  res = std::clamp(res, 2, 4097);
  m_Res = res;
  m_Heights.assign(static_cast<size_t>(res) * res, 0.f);
  ++m_Version;
}

float TerrainData::GetHeightNormalized(int x, int y) const {
  x = std::clamp(x, 0, m_Res - 1);
  y = std::clamp(y, 0, m_Res - 1);
  return m_Heights[static_cast<size_t>(y) * m_Res + x];
}

void TerrainData::SetHeights(int xBase, int yBase, int cols, int rows, const std::vector<float>& values) {
  // A longer vector is accepted and its surplus ignored; a shorter one would be read past its end.
  if (cols <= 0 || rows <= 0 || values.size() < static_cast<size_t>(cols) * rows) {
    Log::Error("TerrainData.SetHeights: the block does not match its size");
    return;
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      int x = xBase + c, y = yBase + r;
      // Samples off the grid are dropped while the rest keep their place in the block: xBase -1
      // with 3 columns writes the block's columns 1 and 2 to grid columns 0 and 1.
      if (x < 0 || y < 0 || x >= m_Res || y >= m_Res) continue;
      m_Heights[static_cast<size_t>(y) * m_Res + x] = std::clamp(values[static_cast<size_t>(r) * cols + c], 0.f, 1.f);
    }
  ++m_Version;
}

bool TerrainData::SetHeightmap(int res, std::vector<float> heights) {
  // The range is tested first, so the product is never formed from a negative side. Nothing has
  // been changed yet when this fails.
  if (res < 2 || res > 4097 || heights.size() != static_cast<size_t>(res) * res) {
    Log::Error("TerrainData.SetHeightmap: the grid does not match its resolution");
    return false;
  }
  for (float& h : heights) h = std::clamp(h, 0.f, 1.f);
  m_Res = res;
  m_Heights = std::move(heights);
  ++m_Version;
  return true;
}

std::vector<float> TerrainData::GetHeights(int xBase, int yBase, int cols, int rows) const {
  std::vector<float> out;
  if (cols <= 0 || rows <= 0) return out;
  out.resize(static_cast<size_t>(cols) * rows);
  // Reads outside the grid repeat the nearest edge sample, whereas SetHeights skips them: xBase -1
  // with 2 columns returns column 0 twice.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) out[static_cast<size_t>(r) * cols + c] = GetHeightNormalized(xBase + c, yBase + r);
  return out;
}

float TerrainData::GetHeight(int x, int y) const { return GetHeightNormalized(x, y) * m_Size.y; }

float TerrainData::GetInterpolatedHeight(float x, float y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  float fx = std::clamp(x, 0.f, 1.f) * (m_Res - 1), fy = std::clamp(y, 0.f, 1.f) * (m_Res - 1);
  // The cell's start stops at m_Res - 2 so that x0 + 1 stays on the grid. With 33 samples, x = 1
  // gives fx = 32, x0 = 31 and tx = 1, which lands on the last sample.
  int x0 = std::min(static_cast<int>(fx), m_Res - 2), y0 = std::min(static_cast<int>(fy), m_Res - 2);
  float tx = fx - x0, ty = fy - y0;
  float h00 = GetHeightNormalized(x0, y0), h10 = GetHeightNormalized(x0 + 1, y0);
  float h01 = GetHeightNormalized(x0, y0 + 1), h11 = GetHeightNormalized(x0 + 1, y0 + 1);
  float a = h00 + (h10 - h00) * tx, b = h01 + (h11 - h01) * tx;
  return (a + (b - a) * ty) * m_Size.y;
}

Vector3 TerrainData::GetInterpolatedNormal(float x, float y) const {
  // One grid step in normalised units. With 33 samples and a width of 1000, dx is 1/32 and the two
  // samples lie sx = 62.5 world units apart.
  float dx = 1.f / (m_Res - 1);
  float hl = GetInterpolatedHeight(x - dx, y), hr = GetInterpolatedHeight(x + dx, y);
  float hd = GetInterpolatedHeight(x, y - dx), hu = GetInterpolatedHeight(x, y + dx);
  float sx = m_Size.x * 2 * dx, sz = m_Size.z * 2 * dx;
  Vector3 n{-(hr - hl) / std::max(sx, 1e-6f), 1, -(hu - hd) / std::max(sz, 1e-6f)};
  return n.normalized();
}

float TerrainData::GetSteepness(float x, float y) const {
  Vector3 n = GetInterpolatedNormal(x, y);
  // Flat ground has n.y = 1 and gives 0 degrees. The clamp keeps rounding in the normalised vector
  // from pushing acos out of its domain and returning NaN.
  return std::acos(std::clamp(n.y, -1.f, 1.f)) * 180.f / 3.14159265f;
}

void TerrainData::SetTreeInstances(std::vector<TreeInstance> trees) {
  m_Trees = std::move(trees);
  // Trees have their own counter, so moving or replacing them does not make the chunk meshes
  // stale.
  ++m_TreeVersion;
}

TreeInstance TerrainData::GetTreeInstance(int index) const {
  if (index < 0 || index >= treeInstanceCount()) {
    Log::Error("TerrainData: no tree instance " + std::to_string(index));
    return {};
  }
  return m_Trees[index];
}

void TerrainData::SetTreeInstance(int index, const TreeInstance& tree) {
  if (index < 0 || index >= treeInstanceCount()) {
    Log::Error("TerrainData: no tree instance " + std::to_string(index));
    return;
  }
  m_Trees[index] = tree;
  ++m_TreeVersion;
}

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
  // The layers must be replaced before ResetAlpha, which takes its layer count from them. Painted
  // weights are lost, even when the count stays the same.
  m_Layers = std::move(layers);
  ResetAlpha();
}

void TerrainData::SetAlphamapResolution(int res) {
  m_AlphaRes = std::clamp(res, 1, 4096);
  ResetAlpha();
}

// Rebuilds the weights at the current resolution with layer 0 at 1 and the others at 0, so they
// sum to 1 at each sample. It also raises m_Version on behalf of its callers.
void TerrainData::ResetAlpha() {
  m_Alpha = AlphaMap(m_AlphaRes, m_AlphaRes, static_cast<int>(m_Layers.size()));
  if (!m_Layers.empty())
    for (int y = 0; y < m_AlphaRes; ++y)
      for (int x = 0; x < m_AlphaRes; ++x) m_Alpha(y, x, 0) = 1;
  ++m_Version;
}

AlphaMap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
  width = std::max(0, width);
  height = std::max(0, height);
  AlphaMap out(width, height, m_Alpha.layers());
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      int sx = std::clamp(x + i, 0, m_AlphaRes - 1), sy = std::clamp(y + j, 0, m_AlphaRes - 1);
      for (int l = 0; l < m_Alpha.layers(); ++l) out(j, i, l) = m_Alpha(sy, sx, l);
    }
  return out;
}

void TerrainData::SetAlphamaps(int x, int y, const AlphaMap& map) {
  // The layer count is part of the flattened index, so both maps must agree on it before weights
  // are copied across.
  if (map.layers() != m_Alpha.layers()) {
    Log::Error("TerrainData.SetAlphamaps: the map has " + std::to_string(map.layers()) + " layers, the terrain " +
               std::to_string(m_Alpha.layers()));
    return;
  }
  for (int j = 0; j < map.height(); ++j)
    for (int i = 0; i < map.width(); ++i) {
      int dx = x + i, dy = y + j;
      if (dx < 0 || dy < 0 || dx >= m_AlphaRes || dy >= m_AlphaRes) continue;
      for (int l = 0; l < map.layers(); ++l) m_Alpha(dy, dx, l) = map(j, i, l);
    }
  ++m_Version;
}

bool TerrainData::SetAlphamaps(AlphaMap map) {
  // Nothing is stored until the whole map passes. A side of at least 1 keeps m_AlphaRes - 1 a
  // valid upper bound for the clamps in the readers.
  if (map.width() != map.height() || map.width() < 1 || map.width() > 4096 || map.layers() != static_cast<int>(m_Layers.size())) {
    Log::Error("TerrainData.SetAlphamaps: the map is not square or has another number of layers");
    return false;
  }
  m_AlphaRes = map.width();
  m_Alpha = std::move(map);
  ++m_Version;
  return true;
}

std::vector<float> TerrainData::GetAlphamapWeights(float x, float y) const {
  std::vector<float> out(static_cast<size_t>(m_Alpha.layers()));
  if (out.empty()) return out;
  // Picks the cell that holds the point, without blending. At resolution 16, x = 0.5 gives 8, and
  // x = 1 gives 16, which is clamped to 15.
  int ax = std::clamp(static_cast<int>(std::clamp(x, 0.f, 1.f) * m_AlphaRes), 0, m_AlphaRes - 1);
  int ay = std::clamp(static_cast<int>(std::clamp(y, 0.f, 1.f) * m_AlphaRes), 0, m_AlphaRes - 1);
  for (int l = 0; l < m_Alpha.layers(); ++l) out[l] = m_Alpha(ay, ax, l);
  return out;
}

// ---- Terrain ----

void Terrain::OnEnable() { RenderRegistry<Terrain>::Add(this); }
void Terrain::OnDisable() { RenderRegistry<Terrain>::Remove(this); }
void Terrain::OnDestroy() { renderCache.reset(); }
const std::vector<Terrain*>& Terrain::activeTerrains() { return RenderRegistry<Terrain>::items(); }
Terrain* Terrain::activeTerrain() {
  auto& all = activeTerrains();
  return all.empty() ? nullptr : all.front();
}

Vector3 Terrain::GetPosition() const { return transform()->position(); }

// Only the point's x and z matter, and the terrain's rotation and scale are not applied. The
// result leaves out the terrain's own y, so a caller that wants a world height adds
// GetPosition().y.
float Terrain::SampleHeight(Vector3 world) const {
  if (!terrainData) return 0;
  Vector3 local = world - GetPosition();
  Vector3 s = terrainData->size();
  // A side of zero or negative length maps to coordinate 0 instead of dividing by it.
  float nx = s.x > 0 ? local.x / s.x : 0, nz = s.z > 0 ? local.z / s.z : 0;
  return terrainData->GetInterpolatedHeight(nx, nz);
}

}  // namespace Thornvale
