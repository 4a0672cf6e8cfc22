#pragma once
// Geometry: vertex streams and sub-meshes of indices. The device uploads a mesh when its version
// changes and forgets it when the mesh is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/geometry.h"
#include "platform/math/vector.h"

namespace Thornvale {

enum class MeshTopology : std::uint8_t { Triangles, Lines, Points };

struct SubMesh {
  std::vector<std::uint32_t> indices;
  MeshTopology topology = MeshTopology::Triangles;
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;

  std::uint64_t id() const { return m_Id; }
  std::uint32_t version() const { return m_Version; }

  const std::vector<Vector3>& vertices() const { return m_Vertices; }
  const std::vector<Vector3>& normals() const { return m_Normals; }
  const std::vector<Vector4>& tangents() const { return m_Tangents; }
  const std::vector<Vector2>& uv() const { return m_Uv; }
  // Extra four-float channels (1 and 2), free for shaders (billboard data, wind...).
  const std::vector<Vector4>& uv2() const { return m_Uv2; }
  const std::vector<Vector4>& uv3() const { return m_Uv3; }
  const std::vector<Color>& colors() const { return m_Colors; }
  int vertexCount() const { return static_cast<int>(m_Vertices.size()); }

  void SetVertices(std::vector<Vector3> v);
  // The storage of the positions, normals or a sub-mesh's indices, moved out (the mesh is left
  // without them): a mesh made again often fills what it had and sets it back.
  std::vector<Vector3> TakeVertices();
  std::vector<Vector3> TakeNormals();
  std::vector<std::uint32_t> TakeIndices(int subMesh = 0);
  void SetNormals(std::vector<Vector3> v);
  void SetTangents(std::vector<Vector4> v);
  void SetUVs(std::vector<Vector2> v);
  void SetUV2(std::vector<Vector4> v);
  void SetUV3(std::vector<Vector4> v);
  void SetColors(std::vector<Color> v);

  int subMeshCount() const { return static_cast<int>(m_SubMeshes.size()); }
  void SetSubMeshCount(int count);
  // Indices past the vertex count are a data error: they are dropped with a logged error.
  void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0, bool calculateBounds = true);
  void SetIndices(std::vector<std::uint32_t> indices, MeshTopology topology, int subMesh = 0);
  // Empty for a sub-mesh that does not exist.
  const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
  std::uint32_t GetIndexCount(int subMesh = 0) const;
  MeshTopology GetTopology(int subMesh = 0) const;
  const std::vector<SubMesh>& subMeshes() const { return m_SubMeshes; }
  int triangleCount() const;

  const Bounds& bounds() const { return m_Bounds; }
  void SetBounds(const Bounds& b) {
    m_Bounds = b;
    m_BoundsExact = false;
  }
  void RecalculateBounds();
  void RecalculateNormals();
  // Drops everything (vertices, streams, sub-meshes).
  void Clear();
  // After upload the CPU copy may be dropped by the device; kept here for the headless device.
  void UploadMeshData(bool markNoLongerReadable) { m_Readable = !markNoLongerReadable; ++m_Version; }
  bool isReadable() const { return m_Readable; }

  // Appends `other` transformed by `m` as new sub-meshes (or into sub-mesh `into` when >= 0).
  // The bounds become those of all the vertices; when they were already, only the appended
  // vertices are looked at (a model merged from hundreds of parts).
  void Append(const Mesh& other, const struct Matrix4x4& m, int into = -1);

 private:
  void Touch() { ++m_Version; }

  std::uint64_t m_Id;
  std::uint32_t m_Version = 1;
  std::vector<Vector3> m_Vertices, m_Normals;
  std::vector<Vector4> m_Tangents, m_Uv2, m_Uv3;
  std::vector<Vector2> m_Uv;
  std::vector<Color> m_Colors;
  std::vector<SubMesh> m_SubMeshes;
  Bounds m_Bounds;
  // The corners of all the vertices, and whether m_Bounds is made of them (not set by hand nor
  // left behind by new vertices).
  Vector3 m_BoundsMin, m_BoundsMax;
  bool m_BoundsExact = true;
  bool m_Readable = true;
};

}  // namespace Thornvale
