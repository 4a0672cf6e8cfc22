/*
 * Writes a terrain as an untagged run of bytes, reads it back, and keeps it in the content cache
 * under the caller's key. The writer and the reader must handle the same fields in the same order
 * and widths, since nothing in the bytes says what comes next. The reader checks each count before
 * it sizes anything by it and returns null at the first mismatch, which the loading side passes on
 * as a miss.
 */
#include "game/content/terrain_cache.h"

#include <algorithm>
#include <string>

#include "game/content/byte_io.h"
#include "platform/data/content_cache.h"

namespace Thornvale::Content {
namespace {

// Raised whenever the layout below changes, so entries of an older layout read as misses.
constexpr std::uint32_t kFormat = 1;
constexpr std::string_view kKind = "terrain";
// Bounds a damaged count cannot get past: the engine's own limits.
constexpr int kMaxHeightmap = 4097, kMaxAlphamap = 4096, kMaxTexture = 4096;
// The tree limit is 1,048,576; layer and tree counts are checked against these before their
// vectors are allocated.
constexpr std::uint32_t kMaxLayers = 32, kMaxName = 256, kMaxTrees = 1u << 20;

using Writer = ByteWriter;
using Reader = ByteReader;

}  // namespace

// Tree prototypes are left out; each tree keeps only its index into the list the caller supplies
// on reading.
std::vector<std::uint8_t> SerializeTerrain(const TerrainData& data) {
  Writer w;
  w.Put(kFormat);
  w.Put(data.size());
  w.Put(static_cast<std::int32_t>(data.heightmapResolution()));
  w.PutArray(data.heights());
  w.Put(static_cast<std::uint32_t>(data.terrainLayers().size()));
  for (const TerrainLayer& l : data.terrainLayers()) {
    w.PutString(l.name);
    w.Put(l.tileSize);
    w.Put(l.tileOffset);
    const Texture2D* t = l.diffuseTexture.get();
    // A zero here ends the layer's record, and the reader skips the texture fields on the same
    // byte.
    w.Put(static_cast<std::uint8_t>(t != nullptr));
    if (!t) continue;
    w.PutString(t->name);
    w.Put(static_cast<std::int32_t>(t->width()));
    w.Put(static_cast<std::int32_t>(t->height()));
    w.Put(static_cast<std::uint8_t>(t->mipmaps()));
    w.Put(t->filterMode);
    w.Put(t->wrapMode);
    w.Put(static_cast<std::uint8_t>(t->ignoreTextureLimit));
    w.PutArray(t->pixels());
  }
  w.Put(static_cast<std::int32_t>(data.alphamapResolution()));
  // The reader works out how many weights to expect from the resolution and the layer count: 128 x
  // 128 with 4 layers makes 65,536.
  w.PutArray(data.alphamaps().values());
  w.Put(static_cast<std::uint32_t>(data.treeInstances().size()));
  for (const TreeInstance& t : data.treeInstances()) {
    w.Put(t.position);
    w.Put(t.widthScale);
    w.Put(t.heightScale);
    w.Put(t.rotation);
    w.Put(t.color);
    w.Put(t.lightmapColor);
    w.Put(static_cast<std::int32_t>(t.prototypeIndex));
  }
  // A member of a local is not moved implicitly on return, so without the move the whole buffer
  // would be copied.
  return std::move(w.bytes);
}

std::shared_ptr<TerrainData> DeserializeTerrain(std::span<const std::uint8_t> bytes, std::vector<TreePrototype> prototypes) {
  Reader r(bytes);
  std::uint32_t format = 0;
  if (!r.Get(format) || format != kFormat) return nullptr;
  auto data = std::make_shared<TerrainData>();
  Vector3 size;
  std::int32_t res = 0;
  std::vector<float> heights;
  // The order of the tests matters: the resolution is bounded before it is squared, so a damaged
  // value cannot ask for a huge array. The largest accepted, 4097, gives 16,785,409 heights.
  if (!r.Get(size) || !r.Get(res) || res < 2 || res > kMaxHeightmap ||
      !r.GetArray(heights, static_cast<size_t>(res) * res))
    return nullptr;
  data->SetSize(size);
  if (!data->SetHeightmap(res, std::move(heights))) return nullptr;

  std::uint32_t layerCount = 0;
  if (!r.Get(layerCount) || layerCount > kMaxLayers) return nullptr;
  std::vector<TerrainLayer> layers(layerCount);
  for (TerrainLayer& l : layers) {
    std::uint8_t hasTexture = 0;
    if (!r.GetString(l.name, kMaxName) || !r.Get(l.tileSize) || !r.Get(l.tileOffset) || !r.Get(hasTexture)) return nullptr;
    if (!hasTexture) continue;
    std::string name;
    std::int32_t w = 0, h = 0;
    // Read as bytes and compared with 0 later, because a bool filled from an arbitrary byte may
    // not hold a valid value.
    std::uint8_t mipmaps = 0, ignoreLimit = 0;
    FilterMode filter{};
    TextureWrapMode wrap{};
    std::vector<Color32> pixels;
    // Width and height are bounded before they are multiplied, and filter and wrap values past the
    // last known enumerator are refused before they reach the texture.
    if (!r.GetString(name, kMaxName) || !r.Get(w) || !r.Get(h) || w < 1 || h < 1 || w > kMaxTexture || h > kMaxTexture ||
        !r.Get(mipmaps) || !r.Get(filter) || !r.Get(wrap) || !r.Get(ignoreLimit) ||
        filter > FilterMode::Trilinear || wrap > TextureWrapMode::Clamp ||
        !r.GetArray(pixels, static_cast<size_t>(w) * h))
      return nullptr;
    auto tex = std::make_shared<Texture2D>(w, h, mipmaps != 0);
    tex->name = std::move(name);
    tex->filterMode = filter;
    tex->wrapMode = wrap;
    tex->ignoreTextureLimit = ignoreLimit != 0;
    tex->SetPixels32(std::move(pixels));
    l.diffuseTexture = std::move(tex);
  }
  data->SetTerrainLayers(std::move(layers));

  std::int32_t alphaRes = 0;
  std::vector<float> alpha;
  // The layer count read earlier sets the depth of the map, so this part cannot be read before the
  // layers.
  if (!r.Get(alphaRes) || alphaRes < 1 || alphaRes > kMaxAlphamap ||
      !r.GetArray(alpha, static_cast<size_t>(alphaRes) * alphaRes * layerCount))
    return nullptr;
  // Stored in the map's own order, so it is taken as it is.
  if (!data->SetAlphamaps(AlphaMap(alphaRes, alphaRes, static_cast<int>(layerCount), std::move(alpha)))) return nullptr;

  std::uint32_t treeCount = 0;
  if (!r.Get(treeCount) || treeCount > kMaxTrees) return nullptr;
  std::vector<TreeInstance> trees(treeCount);
  for (TreeInstance& t : trees) {
    std::int32_t prototype = 0;
    // The index must fit the caller's prototypes. With an empty list index 0 is still accepted,
    // because the limit is at least 1.
    if (!r.Get(t.position) || !r.Get(t.widthScale) || !r.Get(t.heightScale) || !r.Get(t.rotation) || !r.Get(t.color) ||
        !r.Get(t.lightmapColor) || !r.Get(prototype) || prototype < 0 ||
        static_cast<size_t>(prototype) >= std::max<size_t>(prototypes.size(), 1))
      return nullptr;
    t.prototypeIndex = prototype;
  }
  // Anything after the trees is not of this format.
  if (!r.done()) return nullptr;
  // Moved only now, since the loop above still needs the size of the list.
  data->SetTreePrototypes(std::move(prototypes));
  data->SetTreeInstances(std::move(trees));
  return data;
}

std::shared_ptr<TerrainData> LoadCachedTerrain(std::uint64_t key, std::vector<TreePrototype> prototypes) {
  ContentCache::Bytes bytes;
  if (!ContentCache::Load(kKind, key, bytes)) return nullptr;
  // `bytes` backs the span, so it has to live until the terrain has been read.
  return DeserializeTerrain(bytes.span(), std::move(prototypes));
}

void StoreCachedTerrain(std::uint64_t key, const TerrainData& data) { ContentCache::Store(kKind, key, SerializeTerrain(data)); }

}  // namespace Thornvale::Content
