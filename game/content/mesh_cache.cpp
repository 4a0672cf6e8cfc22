#include "game/content/mesh_cache.h"

#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <type_traits>

#include "platform/data/content_cache.h"

namespace Thornvale::Content {
namespace {

// Raised whenever the layout below changes, so entries of an older layout read as misses.
constexpr std::uint32_t kFormat = 1;
// Bounds a damaged count cannot get past.
constexpr std::uint32_t kMaxMeshes = 64, kMaxName = 256, kMaxSubMeshes = 64;

class Writer {
 public:
  template <class T>
  void Put(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
  }
  template <class T>
  void PutArray(const std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Put(static_cast<std::uint32_t>(v.size()));
    const auto* p = reinterpret_cast<const std::uint8_t*>(v.data());
    bytes.insert(bytes.end(), p, p + v.size() * sizeof(T));
  }
  std::vector<std::uint8_t> bytes;
};

// Every read checks what is left; once one fails, all after it fail too.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> b) : m_Bytes(b) {}
  template <class T>
  bool Get(T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (!m_Ok || m_Bytes.size() - m_At < sizeof v) return m_Ok = false;
    std::memcpy(&v, m_Bytes.data() + m_At, sizeof v);
    m_At += sizeof v;
    return true;
  }
  template <class T>
  bool GetArray(std::vector<T>& v) {
    std::uint32_t count = 0;
    if (!Get(count) || count > (m_Bytes.size() - m_At) / sizeof(T)) return m_Ok = false;
    v.resize(count);
    if (count) std::memcpy(v.data(), m_Bytes.data() + m_At, count * sizeof(T));
    m_At += count * sizeof(T);
    return true;
  }
  bool done() const { return m_Ok && m_At == m_Bytes.size(); }

 private:
  std::span<const std::uint8_t> m_Bytes;
  size_t m_At = 0;
  bool m_Ok = true;
};

}  // namespace

std::vector<std::uint8_t> SerializeMeshes(const MeshList& meshes) {
  Writer w;
  w.Put(kFormat);
  w.Put(static_cast<std::uint32_t>(meshes.size()));
  for (const auto& mesh : meshes) {
    w.PutArray(std::vector<char>(mesh->name.begin(), mesh->name.end()));
    w.PutArray(mesh->vertices());
    w.PutArray(mesh->normals());
    w.PutArray(mesh->tangents());
    w.PutArray(mesh->uv());
    w.PutArray(mesh->uv2());
    w.PutArray(mesh->uv3());
    w.PutArray(mesh->colors());
    w.Put(static_cast<std::uint32_t>(mesh->subMeshCount()));
    for (const SubMesh& sub : mesh->subMeshes()) {
      w.Put(static_cast<std::uint8_t>(sub.topology));
      w.PutArray(sub.indices);
    }
    w.Put(mesh->bounds());
  }
  return std::move(w.bytes);
}

std::optional<MeshList> DeserializeMeshes(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  std::uint32_t format = 0, count = 0;
  if (!r.Get(format) || format != kFormat || !r.Get(count) || count > kMaxMeshes) return std::nullopt;
  MeshList out;
  for (std::uint32_t m = 0; m < count; ++m) {
    std::vector<char> name;
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents, uv2, uv3;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::uint32_t subCount = 0;
    if (!r.GetArray(name) || name.size() > kMaxName || !r.GetArray(vertices) || !r.GetArray(normals) ||
        !r.GetArray(tangents) || !r.GetArray(uv) || !r.GetArray(uv2) || !r.GetArray(uv3) || !r.GetArray(colors) ||
        !r.Get(subCount) || subCount > kMaxSubMeshes)
      return std::nullopt;
    auto mesh = std::make_shared<Mesh>(std::string(name.begin(), name.end()));
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTangents(std::move(tangents));
    mesh->SetUVs(std::move(uv));
    mesh->SetUV2(std::move(uv2));
    mesh->SetUV3(std::move(uv3));
    mesh->SetColors(std::move(colors));
    mesh->SetSubMeshCount(static_cast<int>(subCount));
    for (std::uint32_t s = 0; s < subCount; ++s) {
      std::uint8_t topology = 0;
      std::vector<std::uint32_t> indices;
      if (!r.Get(topology) || topology > static_cast<std::uint8_t>(MeshTopology::Points) || !r.GetArray(indices))
        return std::nullopt;
      // An index past the vertices would have the device read outside the mesh's buffers.
      for (std::uint32_t i : indices)
        if (i >= static_cast<std::uint32_t>(mesh->vertexCount())) return std::nullopt;
      mesh->SetIndices(std::move(indices), static_cast<MeshTopology>(topology), static_cast<int>(s));
    }
    Bounds bounds;
    if (!r.Get(bounds)) return std::nullopt;
    mesh->SetBounds(bounds);
    out.push_back(std::move(mesh));
  }
  // Anything after the meshes is not of this layout.
  if (!r.done()) return std::nullopt;
  return out;
}

MeshList CachedMeshes(std::string_view kind, std::uint64_t key, std::size_t count, const std::function<MeshList()>& make) {
  std::vector<std::uint8_t> bytes;
  if (ContentCache::Load(kind, key, bytes))
    if (auto meshes = DeserializeMeshes(bytes); meshes && !meshes->empty() && (count == 0 || meshes->size() == count))
      return std::move(*meshes);
  MeshList made = make();
  ContentCache::Store(kind, key, SerializeMeshes(made));
  return made;
}

std::shared_ptr<Mesh> SharedMesh(std::string_view kind, std::uint64_t key, const std::function<std::shared_ptr<Mesh>()>& make) {
  static std::map<std::pair<std::string, std::uint64_t>, std::shared_ptr<Mesh>> shared;
  std::shared_ptr<Mesh>& mesh = shared[{std::string(kind), key}];
  if (!mesh) mesh = CachedMeshes(kind, key, 1, [&] { return MeshList{make()}; })[0];
  return mesh;
}

}  // namespace Thornvale::Content
