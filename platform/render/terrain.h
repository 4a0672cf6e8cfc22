#pragma once
// Terrain: a heightmap with painted layers and trees. TerrainData holds the numbers; the Terrain
// component places them in the world and draws them.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class Mesh;

struct TerrainLayer {
  std::string name;
  std::shared_ptr<Texture2D> diffuseTexture;
  Vector2 tileSize{15, 15};
  Vector2 tileOffset;
};

// One kind of tree; its template is built once, hidden, to find what to draw.
struct TreePrototype {
  TemplateRef prefab;
};

struct TreeInstance {
  Vector3 position;        // normalised 0..1 on each axis of the terrain's size
  float widthScale = 1;
  float heightScale = 1;
  float rotation = 0;      // radians about the vertical axis
  Color32 color{255, 255, 255, 255};
  Color32 lightmapColor{255, 255, 255, 255};
  int prototypeIndex = 0;
  bool operator==(const TreeInstance&) const = default;
};

// alpha map weights: [y][x][layer], flattened.
class AlphaMap {
 public:
  AlphaMap() = default;
  AlphaMap(int width, int height, int layers) : m_W(width), m_H(height), m_L(layers), m_V(static_cast<size_t>(width) * height * layers) {}
  // Takes `values` laid out as values() gives them; a count that does not match leaves the map empty.
  AlphaMap(int width, int height, int layers, std::vector<float> values) {
    if (width < 0 || height < 0 || layers < 0 || values.size() != static_cast<size_t>(width) * height * layers) return;
    m_W = width, m_H = height, m_L = layers, m_V = std::move(values);
  }
  int width() const { return m_W; }
  int height() const { return m_H; }
  int layers() const { return m_L; }
  float& operator()(int y, int x, int layer) { return m_V[(static_cast<size_t>(y) * m_W + x) * m_L + layer]; }
  float operator()(int y, int x, int layer) const { return m_V[(static_cast<size_t>(y) * m_W + x) * m_L + layer]; }
  const std::vector<float>& values() const { return m_V; }

 private:
  int m_W = 0, m_H = 0, m_L = 0;
  std::vector<float> m_V;
};

class TerrainData {
 public:
  TerrainData();
  std::uint64_t id() const { return m_Id; }
  std::uint32_t version() const { return m_Version; }      // heights or layers changed
  std::uint32_t treeVersion() const { return m_TreeVersion; }

  // World size (x width, y maximum height, z length).
  Vector3 size() const { return m_Size; }
  void SetSize(Vector3 s) { m_Size = s; ++m_Version; }

  // Samples per side (2^n + 1, at least 2); changing it clears the heights.
  int heightmapResolution() const { return m_Res; }
  void SetHeightmapResolution(int res);
  // Normalised heights 0..1 (times size.y in the world), [y][x] flattened, row y along z.
  const std::vector<float>& heights() const { return m_Heights; }
  float GetHeightNormalized(int x, int y) const;  // clamped to the grid
  // Writes a block of rows x cols at (xBase, yBase); cut off at the edges.
  void SetHeights(int xBase, int yBase, int cols, int rows, const std::vector<float>& values);
  std::vector<float> GetHeights(int xBase, int yBase, int cols, int rows) const;
  // The whole grid at once, taken rather than copied (a made or cached terrain): `heights` holds
  // res * res samples, clamped to 0..1 like SetHeights; false (nothing changed) otherwise.
  bool SetHeightmap(int res, std::vector<float> heights);

  // World height at a sample (clamped to the grid).
  float GetHeight(int x, int y) const;
  // World height at normalised coordinates (x along size.x, y along size.z), clamped to 0..1.
  float GetInterpolatedHeight(float x, float y) const;
  // Slope in degrees at normalised coordinates.
  float GetSteepness(float x, float y) const;
  Vector3 GetInterpolatedNormal(float x, float y) const;

  // Trees.
  const std::vector<TreePrototype>& treePrototypes() const { return m_TreePrototypes; }
  void SetTreePrototypes(std::vector<TreePrototype> p) { m_TreePrototypes = std::move(p); ++m_TreeVersion; }
  const std::vector<TreeInstance>& treeInstances() const { return m_Trees; }
  int treeInstanceCount() const { return static_cast<int>(m_Trees.size()); }
  void SetTreeInstances(std::vector<TreeInstance> trees);
  // Out-of-range indices are ignored (with an error) / return a default instance.
  TreeInstance GetTreeInstance(int index) const;
  void SetTreeInstance(int index, const TreeInstance& tree);

  // Painted layers and their weights.
  const std::vector<TerrainLayer>& terrainLayers() const { return m_Layers; }
  void SetTerrainLayers(std::vector<TerrainLayer> layers);
  int alphamapLayers() const { return static_cast<int>(m_Layers.size()); }
  int alphamapResolution() const { return m_AlphaRes; }
  // Resizing resets the weights to the first layer.
  void SetAlphamapResolution(int res);
  const AlphaMap& alphamaps() const { return m_Alpha; }
  AlphaMap GetAlphamaps(int x, int y, int width, int height) const;
  void SetAlphamaps(int x, int y, const AlphaMap& map);
  // A square map of every layer's weights, taken whole; its side becomes the alpha resolution.
  // False (nothing changed) when it is not square or its layers are not the terrain's.
  bool SetAlphamaps(AlphaMap map);
  // Weights of every layer at normalised coordinates (nearest sample); empty without layers.
  std::vector<float> GetAlphamapWeights(float x, float y) const;

  // Chunk meshes already made for the heights and layers as they are now (a cached terrain
  // brings its own), which the renderer then takes instead of building them on its first draw.
  // Any later change of the heights, size or layers leaves them out of date, and unused.
  void SetChunkMeshes(std::vector<std::shared_ptr<Mesh>> meshes) {
    m_ChunkMeshes = std::move(meshes);
    m_ChunkMeshesVersion = m_Version;
  }
  const std::vector<std::shared_ptr<Mesh>>* chunkMeshes() const {
    return m_ChunkMeshesVersion == m_Version && !m_ChunkMeshes.empty() ? &m_ChunkMeshes : nullptr;
  }

 private:
  void ResetAlpha();

  std::uint64_t m_Id;
  std::uint32_t m_Version = 1, m_TreeVersion = 1;
  Vector3 m_Size{1000, 600, 1000};
  int m_Res = 33;
  std::vector<float> m_Heights;
  std::vector<TreePrototype> m_TreePrototypes;
  std::vector<TreeInstance> m_Trees;
  std::vector<TerrainLayer> m_Layers;
  int m_AlphaRes = 16;
  AlphaMap m_Alpha;
  std::vector<std::shared_ptr<Mesh>> m_ChunkMeshes;
  std::uint32_t m_ChunkMeshesVersion = 0;
};

class Terrain : public Component {
 public:
  std::shared_ptr<TerrainData> terrainData;
  std::shared_ptr<Material> materialTemplate;  // null: the built-in terrain material
  bool drawTreesAndFoliage = true;
  float treeDistance = 2000;
  float heightmapPixelError = 5;

  // The first enabled terrain (null when none).
  static Terrain* activeTerrain();
  static const std::vector<Terrain*>& activeTerrains();

  Vector3 GetPosition() const;
  // World height of the terrain surface under a world point, relative to the terrain's position.
  float SampleHeight(Vector3 worldPosition) const;
  // Call after changing tree instances from outside the data's setters (they notify by version).
  void Flush() {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Render-side cache (meshes built from the data), owned by the terrain renderer.
  struct Cache;
  std::shared_ptr<Cache> renderCache;
};

}  // namespace Thornvale
