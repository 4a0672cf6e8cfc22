/*
 * Turns meshes into a flat run of bytes and back, and puts the content cache in front of the
 * functions that make them. A request for a shared mesh looks in a map kept for the run, then in
 * the stored entry, and only then calls `make` and stores what it gives. The bytes carry no field
 * tags, so the writer and the reader must go through the fields in the same order. A failed read
 * gives null or nullopt, never a partly filled mesh, which sends the cached path back to `make`.
 */
#include "game/content/mesh_cache.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "game/content/byte_io.h"
#include "platform/data/content_cache.h"

namespace Thornvale::Content {
namespace {

// Raised whenever the layout below changes, so entries of an older layout read as misses.
constexpr std::uint32_t kFormat = 1;
// Bounds a damaged count cannot get past.
constexpr std::uint32_t kMaxMeshes = 64, kMaxName = 256, kMaxSubMeshes = 64;

}  // namespace

// Names longer than kMaxName or more than kMaxSubMeshes sub-meshes are written as they are but
// refused by ReadMesh, so such an entry would be made anew on every run.
void WriteMesh(ByteWriter& w, const Mesh& mesh) {
  w.PutCountedArray(std::vector<char>(mesh.name.begin(), mesh.name.end()));
  w.PutCountedArray(mesh.vertices());
  w.PutCountedArray(mesh.normals());
  w.PutCountedArray(mesh.tangents());
  w.PutCountedArray(mesh.uv());
  w.PutCountedArray(mesh.uv2());
  w.PutCountedArray(mesh.uv3());
  w.PutCountedArray(mesh.colors());
  w.Put(static_cast<std::uint32_t>(mesh.subMeshCount()));
  for (const SubMesh& sub : mesh.subMeshes()) {
    w.Put(static_cast<std::uint8_t>(sub.topology));
    w.PutCountedArray(sub.indices);
  }
  w.Put(mesh.bounds());
}

std::shared_ptr<Mesh> ReadMesh(ByteReader& r) {
  std::vector<char> name;
  std::vector<Vector3> vertices, normals;
  std::vector<Vector4> tangents, uv2, uv3;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::uint32_t subCount = 0;
  // The tests stop at the first failure, and subCount is compared only once it has been read.
  // Nothing is built until every stream is in.
  if (!r.GetCountedArray(name) || name.size() > kMaxName || !r.GetCountedArray(vertices) ||
      !r.GetCountedArray(normals) || !r.GetCountedArray(tangents) || !r.GetCountedArray(uv) ||
      !r.GetCountedArray(uv2) || !r.GetCountedArray(uv3) || !r.GetCountedArray(colors) || !r.Get(subCount) ||
      subCount > kMaxSubMeshes)
    return nullptr;
  auto mesh = std::make_shared<Mesh>(std::string(name.begin(), name.end()));
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetTangents(std::move(tangents));
  mesh->SetUVs(std::move(uv));
  mesh->SetUV2(std::move(uv2));
  mesh->SetUV3(std::move(uv3));
  mesh->SetColors(std::move(colors));
  // The sub-meshes must exist before SetIndices addresses them by number, and the vertices must be
  // set before the index check below asks for their count.
  mesh->SetSubMeshCount(static_cast<int>(subCount));
  for (std::uint32_t s = 0; s < subCount; ++s) {
    std::uint8_t topology = 0;
    std::vector<std::uint32_t> indices;
    // The byte is checked before it is cast to the enum. This takes Points as the highest
    // topology; one added after it would be refused here.
    if (!r.Get(topology) || topology > static_cast<std::uint8_t>(MeshTopology::Points) || !r.GetCountedArray(indices))
      return nullptr;
    // An index past the vertices would have the device read outside the mesh's buffers. One pass
    // without an early exit, which the compiler turns into wide compares.
    std::uint32_t largest = 0;
    for (std::uint32_t i : indices) largest = std::max(largest, i);
    // With 24 vertices, index 23 passes and 24 fails. An empty list leaves largest at 0, which
    // would wrongly fail a mesh without vertices, hence the first test.
    if (!indices.empty() && largest >= static_cast<std::uint32_t>(mesh->vertexCount())) return nullptr;
    mesh->SetIndices(std::move(indices), static_cast<MeshTopology>(topology), static_cast<int>(s));
  }
  Bounds bounds;
  if (!r.Get(bounds)) return nullptr;
  mesh->SetBounds(bounds);
  return mesh;
}

// The format number comes first, so a reader can refuse an older layout before it interprets
// anything else. Every pointer in the list must be non-null.
std::vector<std::uint8_t> SerializeMeshes(const MeshList& meshes) {
  ByteWriter w;
  w.Put(kFormat);
  w.Put(static_cast<std::uint32_t>(meshes.size()));
  for (const auto& mesh : meshes) WriteMesh(w, *mesh);
  return std::move(w.bytes);
}

std::optional<MeshList> DeserializeMeshes(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  std::uint32_t format = 0, count = 0;
  if (!r.Get(format) || format != kFormat || !r.Get(count) || count > kMaxMeshes) return std::nullopt;
  MeshList out;
  for (std::uint32_t m = 0; m < count; ++m) {
    std::shared_ptr<Mesh> mesh = ReadMesh(r);
    if (!mesh) return std::nullopt;
    out.push_back(std::move(mesh));
  }
  // Anything after the meshes is not of this layout.
  if (!r.done()) return std::nullopt;
  return out;
}

// An entry that loads but does not decode, is empty or has the wrong number of meshes counts as a
// miss, and the new one is stored under the same key. With count 3, a stored pair is made again.
MeshList CachedMeshes(std::string_view kind, std::uint64_t key, std::size_t count,
                      const std::function<MeshList()>& make) {
  ContentCache::Bytes bytes;
  if (ContentCache::Load(kind, key, bytes))
    if (auto meshes = DeserializeMeshes(bytes.span()); meshes && !meshes->empty() && (count == 0 || meshes->size() == count))
      return std::move(*meshes);
  MeshList made = make();
  ContentCache::Store(kind, key, SerializeMeshes(made));
  return made;
}

std::shared_ptr<Mesh> SharedMesh(std::string_view kind, std::uint64_t key,
                                 const std::function<std::shared_ptr<Mesh>()>& make) {
  static std::map<std::pair<std::string, std::uint64_t>, std::shared_ptr<Mesh>> shared;
  // The lookup inserts a null slot for a new key. References into a std::map survive later
  // insertions, so this one stays valid even if `make` asks for other shared meshes. If `make`
  // throws, the slot stays null and the next call tries again.
  std::shared_ptr<Mesh>& mesh = shared[{std::string(kind), key}];
  // Taking element 0 is sound because a cached list must hold exactly one mesh and a fresh one is
  // built with one.
  if (!mesh) mesh = CachedMeshes(kind, key, 1, [&] { return MeshList{make()}; })[0];
  return mesh;
}

}  // namespace Thornvale::Content
