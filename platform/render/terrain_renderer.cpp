/*
 * Turns terrain data into meshes, materials and draw items for a camera view. Collect keeps a
 * cache on each Terrain, rebuilds chunks and the default material when the data's id or version
 * differs, and takes tree meshes from the prototypes' templates. It then culls chunks and trees
 * against the view planes, appends their matrices to a shared list and pushes items that refer to
 * that list by offset and count. BuildChunkMeshes and ChunkCount need only the data, so chunk
 * meshes can also be made ahead of drawing and handed to TerrainData.
 */
#include "platform/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/device/quality.h"
#include "platform/render/graphics.h"
#include "platform/render/lod_group.h"
#include "platform/scene/scene.h"

namespace Thornvale {

// One mesh renderer of a tree template, reduced to what a draw needs. The shared pointers keep its
// mesh and materials alive after the template's objects are destroyed.
struct TreePart {
  std::shared_ptr<Mesh> mesh;
  // Never empty in a stored part; submeshes beyond the last entry reuse that entry.
  std::vector<std::shared_ptr<Material>> materials;
  Matrix4x4 local;  // relative to the prototype's root
  ShadowCastingMode shadows = ShadowCastingMode::On;
};
// Levels are tried in order and the first whose height the tree's screen size reaches is drawn, so
// they have to run from the largest height to the smallest.
struct TreeLevel {
  float height = 0;  // screen-relative transition height
  std::vector<TreePart> parts;
};
// What to draw for one tree prototype. It has no levels when the prototype has no template, and
// trees of that kind are then skipped.
struct TreeKind {
  std::vector<TreeLevel> levels;
  // Taken from the template's LODGroup, or else from the longest side of localBounds.
  float size = 10;        // for the screen-height choice
  Bounds localBounds;     // of every part of level 0
};

// A dataId of 0 matches no terrain data, because ids start at 1, so a fresh cache is filled on its
// first use.
struct Terrain::Cache {
  std::uint32_t version = 0;
  std::uint64_t dataId = 0;
  std::uint32_t treeVersion = 0;
  struct Chunk {
    // Shared with the TerrainData when the mesh came from there, not a copy.
    std::shared_ptr<Mesh> mesh;
    Bounds bounds;  // terrain space
  };
  std::vector<Chunk> chunks;
  std::shared_ptr<Material> material;
  std::vector<TreeKind> kinds;
  size_t prototypeCount = 0;
};

namespace {

// Averages a spread of texels into one colour for the layer; a layer without a texture is white.
Color LayerColorFor(const TerrainLayer& layer) {
  if (!layer.diffuseTexture) return Color::white();
  const auto& px = layer.diffuseTexture->pixels();
  double r = 0, g = 0, b = 0;
  // The stride keeps large textures cheap: 1024 texels give a step of 4 and 256 samples, while
  // fewer than 512 are all read.
  size_t step = std::max<size_t>(1, px.size() / 256), n = 0;
  for (size_t i = 0; i < px.size(); i += step, ++n) {
    r += px[i].r;
    g += px[i].g;
    b += px[i].b;
  }
  // A texture without pixels would otherwise divide by zero; it comes out black.
  n = std::max<size_t>(n, 1);
  return {static_cast<float>(r / n / 255), static_cast<float>(g / n / 255), static_cast<float>(b / n / 255), 1};
}

// What TerrainData::GetInterpolatedHeight gives at grid point (x, z), read straight from the grid:
// its bilinear blend with weights of exactly 0 or 1 (1 only on the last row and column, where the
// blend starts one sample earlier), so a vertex's normal comes out as it always did at a fraction
// of the cost of four interpolated samples.
inline float GridHeight(const std::vector<float>& h, int res, float sizeY, int x, int z) {
  // Inside the last row and column both weights are 0 and the blend is the sample itself.
  if (x >= 0 && z >= 0 && x < res - 1 && z < res - 1) return h[static_cast<size_t>(z) * res + x] * sizeY;
  // Neighbours asked for beyond the rim fall back to the rim itself. With res 33, x = 33 becomes
  // 32, then x0 = 31 and tx = 1.
  x = std::clamp(x, 0, res - 1);
  z = std::clamp(z, 0, res - 1);
  const int x0 = std::min(x, res - 2), z0 = std::min(z, res - 2);
  const float tx = static_cast<float>(x - x0), tz = static_cast<float>(z - z0);
  const size_t row0 = static_cast<size_t>(z0) * res, row1 = row0 + res;
  const float h00 = h[row0 + x0], h10 = h[row0 + x0 + 1], h01 = h[row1 + x0], h11 = h[row1 + x0 + 1];
  const float a = h00 + (h10 - h00) * tx, b = h01 + (h11 - h01) * tx;
  return (a + (b - a) * tz) * sizeY;
}

}  // namespace

// Has to agree with the loops in BuildChunkMeshes, since BuildChunks compares this count with the
// meshes the data brings and discards a set that differs.
std::size_t TerrainRenderer::ChunkCount(const TerrainData& data) {
  const std::size_t quads = static_cast<std::size_t>(data.heightmapResolution() - 1), per = kChunkQuads;
  // Rounds up so that a partial chunk counts. If per were 32, 33 quads would give 2 chunks per
  // side and 4 in all.
  const std::size_t side = (quads + per - 1) / per;
  return side * side;
}

// Builds the chunks row by row along z, with vertices in terrain space. Neighbouring chunks each
// hold their own copy of the shared border vertices, computed from the same grid points, so their
// positions, normals and weights match and no seam shows.
std::vector<std::shared_ptr<Mesh>> TerrainRenderer::BuildChunkMeshes(const TerrainData& data) {
  std::vector<std::shared_ptr<Mesh>> meshes;
  const int res = data.heightmapResolution();
  const Vector3 size = data.size();
  const int quads = res - 1;
  const int per = kChunkQuads;
  const std::vector<float>& heights = data.heights();
  const AlphaMap& alpha = data.alphamaps();
  // The normal's steps as GetInterpolatedNormal takes them: one grid step each way.
  const float dx = 1.f / static_cast<float>(quads);
  // The lower limit keeps the slopes finite when the terrain has no width or length.
  const float sx = std::max(size.x * 2 * dx, 1e-6f), sz = std::max(size.z * 2 * dx, 1e-6f);
  // Packs the weights of the first four layers at a normalised point into the channels of one
  // colour.
  auto weights = [&](float nx, float nz) {
    Color w{0, 0, 0, 0};
    // Without layers the first channel gets full weight, so the result is never all zero for lack
    // of layers.
    if (alpha.layers() == 0) return Color{1, 0, 0, 0};
    // Bilinear weights between alpha samples keep layer borders soft.
    float fx = std::clamp(nx * alpha.width() - 0.5f, 0.f, static_cast<float>(alpha.width() - 1));
    // Alpha samples sit at cell centres, hence the half-sample shift on both axes. With width 16,
    // nx = 0.5 gives 7.5, an even blend of samples 7 and 8; nx = 0 gives -0.5, clamped to sample
    // 0.
    float fy = std::clamp(nz * alpha.height() - 0.5f, 0.f, static_cast<float>(alpha.height() - 1));
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = std::min(x0 + 1, alpha.width() - 1), y1 = std::min(y0 + 1, alpha.height() - 1);
    float tx = fx - x0, ty = fy - y0;
    // A colour has four channels, so layers from the fifth on do not reach the mesh.
    for (int l = 0; l < std::min(4, alpha.layers()); ++l) {
      float a = alpha(y0, x0, l) * (1 - tx) + alpha(y0, x1, l) * tx;
      float b = alpha(y1, x0, l) * (1 - tx) + alpha(y1, x1, l) * tx;
      (&w.r)[l] = a * (1 - ty) + b * ty;
    }
    return w;
  };
  for (int cz = 0; cz < quads; cz += per)
    for (int cx = 0; cx < quads; cx += per) {
      // The last chunk of a row or column takes what is left: with 100 quads and a chunk side of
      // 32, the sides would be 32, 32, 32 and 4.
      int nx = std::min(per, quads - cx), nz = std::min(per, quads - cz);
      // A strip of nx quads needs nx + 1 vertices, in both directions.
      const size_t count = static_cast<size_t>(nx + 1) * (nz + 1);
      std::vector<Vector3> v, n;
      std::vector<Vector2> uv;
      std::vector<Color> col;
      std::vector<std::uint32_t> idx(static_cast<size_t>(nx) * nz * 6);
      v.reserve(count);
      n.reserve(count);
      uv.reserve(count);
      col.reserve(count);
      for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
          // Chunk positions are turned into grid positions here; everything below works on the
          // whole terrain's grid, not the chunk's.
          int gx = cx + x, gz = cz + z;
          float u = static_cast<float>(gx) / quads, t = static_cast<float>(gz) / quads;
          v.push_back({u * size.x, data.GetHeight(gx, gz), t * size.z});
          // Neighbours are read from the full grid, even across the chunk's border, which is what
          // makes normals agree on both sides of it.
          const float hl = GridHeight(heights, res, size.y, gx - 1, gz), hr = GridHeight(heights, res, size.y, gx + 1, gz);
          const float hd = GridHeight(heights, res, size.y, gx, gz - 1), hu = GridHeight(heights, res, size.y, gx, gz + 1);
          n.push_back(Vector3{-(hr - hl) / sx, 1, -(hu - hd) / sz}.normalized());
          // Texture coordinates are in world units; DefaultMaterial supplies the reciprocal of
          // each layer's tile size to scale them.
          uv.push_back({u * size.x, t * size.z});
          // The vertex colour carries layer weights, not a tint.
          col.push_back(weights(u, t));
        }
      // The bounds as Mesh::RecalculateBounds finds them, taken on the way.
      Vector3 lo = v.front(), hi = v.front();
      for (const Vector3& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      }
      Bounds bounds;
      bounds.SetMinMax(lo, hi);
      std::uint32_t* out = idx.data();
      for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
          // Vertices run along x first. With nx = 2 a row has 3 vertices, so the first quad has
          // corners 0, 1, 3 and 4 and gives triangles 0, 3, 4 and 0, 4, 1.
          auto i0 = static_cast<std::uint32_t>(z * (nx + 1) + x);
          auto i1 = i0 + 1, i2 = i0 + static_cast<std::uint32_t>(nx + 1), i3 = i2 + 1;
          // Clockwise seen from above.
          *out++ = i0, *out++ = i2, *out++ = i3, *out++ = i0, *out++ = i3, *out++ = i1;
        }
      auto mesh = std::make_shared<Mesh>("Terrain Chunk");
      mesh->SetVertices(std::move(v));
      mesh->SetNormals(std::move(n));
      mesh->SetUVs(std::move(uv));
      mesh->SetColors(std::move(col));
      mesh->SetTriangles(std::move(idx), 0, false);
      mesh->SetBounds(bounds);
      meshes.push_back(std::move(mesh));
    }
  return meshes;
}

namespace {

// Fills the cache with one entry per chunk, preferring meshes the data already holds for its
// current version.
void BuildChunks(const TerrainData& data, Terrain::Cache& cache) {
  cache.chunks.clear();
  // Meshes the terrain brought (read from the content cache with it) are the ones built here.
  std::vector<std::shared_ptr<Mesh>> built;
  const std::vector<std::shared_ptr<Mesh>>* ready = data.chunkMeshes();
  // Meshes whose number does not fit the present grid are ignored and built anew.
  if (!ready || ready->size() != TerrainRenderer::ChunkCount(data)) {
    built = TerrainRenderer::BuildChunkMeshes(data);
    // The pointer refers to the local vector, which is declared outside this block so that it
    // lives through the loop below.
    ready = &built;
  }
  cache.chunks.reserve(ready->size());
  for (const std::shared_ptr<Mesh>& mesh : *ready) cache.chunks.push_back({mesh, mesh->bounds()});
}

// Adds one kind per prototype in the same order, because a tree's prototypeIndex is used directly
// as an index into the kinds.
void ExtractKinds(const TerrainData& data, Terrain& terrain, Terrain::Cache& cache) {
  cache.kinds.clear();
  Scene* scene = terrain.scene();
  // Each prototype's template is built once under a hidden, inactive holder: its components
  // never wake, and only its meshes, materials and levels of detail are read.
  GameObject* holder = scene->CreateGameObject("TreePrototypeHolder");
  // This has to come before the first Instantiate, or the template's components would be created
  // under an active parent.
  holder->SetActive(false);
  for (const TreePrototype& proto : data.treePrototypes()) {
    TreeKind kind;
    if (proto.prefab) {
      GameObject* go = scene->Instantiate(*proto.prefab, Vector3{}, Quaternion{}, holder->transform());
      // Multiplying by the root's inverse removes wherever the copy happens to stand, leaving each
      // part's placement relative to the tree's root.
      Matrix4x4 rootInv = go->transform()->worldToLocalMatrix();
      // Yields nothing for a renderer without a mesh or without materials. Collect relies on that
      // when it dereferences the mesh and subtracts 1 from the material count.
      auto partOf = [&](Renderer* r) -> std::optional<TreePart> {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->GetComponent<MeshFilter>() || !mr->GetComponent<MeshFilter>()->sharedMesh) return std::nullopt;
        TreePart p;
        p.mesh = mr->GetComponent<MeshFilter>()->sharedMesh;
        p.materials = mr->sharedMaterials();
        p.local = rootInv * mr->transform()->localToWorldMatrix();
        p.shadows = mr->shadowCastingMode;
        if (p.materials.empty()) return std::nullopt;
        return p;
      };
      if (auto* lod = go->GetComponentInChildren<LODGroup>(true)) {
        kind.size = lod->size;
        for (const LOD& l : lod->GetLODs()) {
          TreeLevel level;
          level.height = l.screenRelativeTransitionHeight;
          for (auto& r : l.renderers)
            if (r)
              if (auto p = partOf(r.get())) level.parts.push_back(*p);
          // A level is kept even if none of its renderers can be drawn; a tree that selects it
          // then simply shows nothing at that size.
          kind.levels.push_back(std::move(level));
        }
      } else {
        // Without a LODGroup all mesh renderers form a single level with height 0, which any
        // screen size reaches, so only distance and view culling hide the tree.
        TreeLevel level;
        for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>(true))
          if (auto p = partOf(r)) level.parts.push_back(*p);
        kind.levels.push_back(std::move(level));
      }
      bool any = false;
      if (!kind.levels.empty())
        for (auto& p : kind.levels[0].parts) {
          Bounds b = p.mesh->bounds();
          Vector3 lo = p.local.MultiplyPoint3x4(b.min()), hi = p.local.MultiplyPoint3x4(b.max());
          Bounds pb;
          pb.SetMinMax(Vector3::Min(lo, hi), Vector3::Max(lo, hi));
          if (!any) kind.localBounds = pb;
          else kind.localBounds.Encapsulate(pb);
          any = true;
        }
      if (!go->GetComponentInChildren<LODGroup>(true) && any) {
        // The longest side stands in for the missing group size: a tree of 4 x 12 x 4 gets 12.
        Vector3 s = kind.localBounds.size();
        kind.size = std::max({s.x, s.y, s.z});
      }
    }
    // Added even when the prototype has no template, since leaving it out would shift the index of
    // the kinds that follow.
    cache.kinds.push_back(std::move(kind));
  }
  // Removes the holder with the template copies below it; the kinds hold what they need through
  // shared pointers and matrices.
  scene->DestroyImmediate(holder);
  cache.prototypeCount = data.treePrototypes().size();
}

}  // namespace

// Sets up the material used when the terrain has no template of its own, with four layer slots
// matching the four weight channels in the vertex colours.
std::shared_ptr<Material> TerrainRenderer::DefaultMaterial(const TerrainData& data) {
  auto m = Material::Create("Thornvale/Terrain", "Terrain");
  const auto& layers = data.terrainLayers();
  for (int i = 0; i < 4; ++i) {
    std::string n = std::to_string(i);
    if (i < static_cast<int>(layers.size())) {
      m->SetTexture("_Splat" + n, layers[i].diffuseTexture);
      Vector2 t = layers[i].tileSize;
      // The first two components are repeats per world unit, so a tile size of 15 gives about
      // 0.067. A side of zero or less falls back to 1 rather than dividing by it.
      m->SetVector("_Splat" + n + "_ST", {t.x > 0 ? 1 / t.x : 1, t.y > 0 ? 1 / t.y : 1, layers[i].tileOffset.x, layers[i].tileOffset.y});
      m->SetColor("_LayerColor" + n, LayerColorFor(layers[i]));
    } else {
      m->SetColor("_LayerColor" + n, Color::white());
    }
  }
  // Layers beyond the fourth are not counted, in line with the weights stored in the meshes.
  m->SetInt("_LayerCount", static_cast<int>(std::min<size_t>(4, layers.size())));
  return m;
}

void TerrainRenderer::Collect(Terrain& terrain, Camera& camera, const ViewState& view, std::span<const Plane, 6> planes,
                              std::vector<Matrix4x4>& matrices, const Push& push) {
  if (!terrain.terrainData) return;
  const TerrainData& data = *terrain.terrainData;
  auto& cache = terrain.renderCache;
  if (!cache) cache = std::make_shared<Terrain::Cache>();
  // The id catches a terrain that was given another data object, whose version could happen to be
  // equal. Tree changes alone do not come through here.
  if (cache->dataId != data.id() || cache->version != data.version()) {
    BuildChunks(data, *cache);
    cache->material = DefaultMaterial(data);
    cache->dataId = data.id();
    cache->version = data.version();
  }
  if (cache->prototypeCount != data.treePrototypes().size() || cache->treeVersion == 0) {
    ExtractKinds(data, terrain, *cache);
    cache->treeVersion = 1;
  }
  const Vector3 origin = terrain.GetPosition();
  // The items receive raw pointers, so the template, the cache and its meshes must stay alive
  // until the items have been drawn.
  const Material* mat = terrain.materialTemplate ? terrain.materialTemplate.get() : cache->material.get();
  const int layer = terrain.gameObject()->layer();

  // Items refer to matrices by position because the list can reallocate as it grows, which would
  // leave pointers into it dangling.
  size_t offset = matrices.size();
  // One matrix serves all chunks, as their vertices share terrain space. It only translates, so
  // the terrain's rotation and scale have no effect.
  matrices.push_back(Matrix4x4::Translate(origin));
  for (auto& chunk : cache->chunks) {
    Bounds wb = chunk.bounds;
    wb.center += origin;
    if (!GeometryUtility::TestPlanesAABB(planes, wb)) continue;
    DrawItem it;
    it.mesh = chunk.mesh.get();
    it.material = mat;
    it.layer = layer;
    it.sortDepth = (wb.center - view.position).magnitude();
    push(it, offset, 1);
  }

  if (!terrain.drawTreesAndFoliage || cache->kinds.empty()) return;
  const Vector3 size = data.size();
  const float maxDist = std::min(terrain.treeDistance, view.farPlane);
  // The field of view is in degrees; half of it is converted to radians for the tangent.
  const float tanHalf = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.f);
  const float bias = QualitySettings::lodBias();
  // Matrices are gathered per (kind, level) and then drawn in batches.
  struct Bucket {
    std::vector<Matrix4x4> m;
  };
  // Kept between calls on each thread so the inner vectors can reuse their memory. Old matrices
  // are therefore still in them until the loop below clears them.
  static thread_local std::vector<std::vector<Bucket>> buckets;
  buckets.resize(cache->kinds.size());
  for (size_t k = 0; k < cache->kinds.size(); ++k) {
    buckets[k].resize(cache->kinds[k].levels.size());
    for (auto& b : buckets[k]) b.m.clear();
  }
  for (const TreeInstance& tree : data.treeInstances()) {
    // An index without a kind is skipped here, which also protects the bucket lookup further down.
    if (tree.prototypeIndex < 0 || tree.prototypeIndex >= static_cast<int>(cache->kinds.size())) continue;
    if (tree.widthScale <= 0 || tree.heightScale <= 0) continue;  // felled trees
    const TreeKind& kind = cache->kinds[tree.prototypeIndex];
    if (kind.levels.empty()) continue;
    // Height comes from the tree's own position, not from the heightmap, so reshaping the ground
    // does not move its trees.
    Vector3 pos = origin + Vector3(tree.position.x * size.x, tree.position.y * size.y, tree.position.z * size.z);
    float dist = (pos - view.position).magnitude();
    if (dist > maxDist) continue;
    Vector3 scale{tree.widthScale, tree.heightScale, tree.widthScale};
    Bounds wb(pos + Vector3::Scale(kind.localBounds.center, scale), Vector3::Scale(kind.localBounds.size(), scale) * 1.2f);
    if (!GeometryUtility::TestPlanesAABB(planes, wb)) continue;
    // Approximates the share of the view's height that the tree fills. Size 10 at distance 50 with
    // a 90 degree view gives 10 / (2 * 50 * 1) = 0.1 at scale and bias 1; with level heights 0.25
    // and 0.05 that picks level 1. The distance floor avoids dividing by zero at the camera.
    float screen = kind.size * std::max(tree.widthScale, tree.heightScale) / (2 * std::max(dist, 0.01f) * tanHalf) * bias;
    int level = -1;
    for (int i = 0; i < static_cast<int>(kind.levels.size()); ++i)
      if (screen >= kind.levels[i].height) {
        level = i;
        break;
      }
    // The tree is smaller on screen than its last level allows, so it is not drawn.
    if (level < 0) continue;
    buckets[tree.prototypeIndex][level].m.push_back(
        Matrix4x4::TRS(pos, Quaternion::Euler(0, tree.rotation * 180.f / 3.14159265f, 0), scale));
  }
  for (size_t k = 0; k < cache->kinds.size(); ++k)
    for (size_t l = 0; l < cache->kinds[k].levels.size(); ++l) {
      const auto& list = buckets[k][l].m;
      if (list.empty()) continue;
      for (const TreePart& part : cache->kinds[k].levels[l].parts) {
        // Splits long lists by the instance limit: were it 500, 1200 trees would go out as 500,
        // 500 and 200.
        for (size_t start = 0; start < list.size(); start += Graphics::kMaxInstancesPerDraw) {
          size_t n = std::min<size_t>(Graphics::kMaxInstancesPerDraw, list.size() - start);
          size_t off = matrices.size();
          // The part's own placement applies first and the tree's second. The submeshes below
          // share this one range of matrices.
          for (size_t i = 0; i < n; ++i) matrices.push_back(list[start + i] * part.local);
          for (int s = 0; s < part.mesh->subMeshCount(); ++s) {
            DrawItem it;
            it.mesh = part.mesh.get();
            it.subMesh = s;
            // A mesh with 3 submeshes and 2 materials draws its last submesh with the second
            // material.
            it.material = part.materials[std::min<size_t>(s, part.materials.size() - 1)].get();
            it.shadows = part.shadows;
            it.layer = layer;
            push(it, off, n);
          }
        }
      }
    }
}

}  // namespace Thornvale
