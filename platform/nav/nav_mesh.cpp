/*
 * Turns scene colliders into triangles for building a navigation mesh, computes a key for the same
 * input, and answers queries against the active mesh. VisitSolids picks the colliders and reduces
 * each to one of four shapes; Collector appends that shape's triangles while Hasher mixes its
 * arguments into a number. A change to how a shape is triangulated does not alter the key by
 * itself, since the key covers only the arguments. The static queries forward to overloads that
 * take the mesh, and give an empty result when none is active.
 */
#include "platform/nav/nav_mesh.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/nav/nav_geometry.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"

namespace Thornvale {

void NavMeshSource::AddTriangles(const std::vector<Vector3>& v, const std::vector<std::uint32_t>& idx) {
  // Incoming indices count from the start of v, so they are shifted by the vertices already
  // present: with 8 stored, index 2 becomes 10. The size must be read before the insert.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), v.begin(), v.end());
  for (std::uint32_t i : idx) indices.push_back(base + i);
}

// c is the centre and h the half extents. Bits 0, 1 and 2 of i choose the positive side on x, y
// and z, so corner 5 is +x, -y, +z. The face table relies on that numbering.
void NavMeshSource::AddBox(const Vector3& c, const Vector3& h, const Quaternion& r) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 8; ++i)
    vertices.push_back(c + r * Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  // Outward faces, counter-clockwise seen from outside with Y up (Recast's walkable side).
  static const std::uint32_t faces[] = {0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2,
                                        1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
  for (std::uint32_t f : faces) indices.push_back(base + f);
}

Bounds NavMeshSource::bounds() const {
  if (vertices.empty()) return {};
  // Starts at a real vertex, so the box does not stretch to the origin when all geometry lies far
  // from it.
  Bounds b(vertices.front(), {});
  for (const Vector3& v : vertices) b.Encapsulate(v);
  return b;
}

// Sums the straight legs: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7. Fewer than two corners give
// 0.
float NavMeshPath::Length() const {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
  return d;
}

void NavMesh::SetActive(NavMeshDataRef data) { s_Active = std::move(data); }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
  // Cleared first, so a failed query cannot leave an earlier hit behind.
  hit = {};
  return s_Active && SamplePosition(*s_Active, source, hit, maxDistance);
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
  path.ClearCorners();
  return s_Active && CalculatePath(*s_Active, from, to, path);
}

void NavMesh::Triangulation(std::vector<Vector3>& triangles) {
  triangles.clear();
  if (s_Active) Triangulation(*s_Active, triangles);
}

int NavMesh::polygonCount() { return s_Active ? polygonCount(*s_Active) : 0; }

namespace {

// A vertical prism of `sides` around `axisFrom`..`axisTo` (which must be nearly vertical for the
// walls to stand), enough to keep paths off a round shape.
void AddPrism(NavMeshSource& out, Vector3 bottom, Vector3 top, float radius, int sides = 8) {
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  // Each side adds a bottom and then a top vertex, so bottoms sit at even offsets from base and
  // tops at odd ones.
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    const Vector3 o{std::cos(a) * radius, 0, std::sin(a) * radius};
    out.vertices.push_back(bottom + o);
    out.vertices.push_back(top + o);
  }
  const auto n = static_cast<std::uint32_t>(sides);
  for (std::uint32_t i = 0; i < n; ++i) {
    // The modulo joins the last side back to the first.
    const std::uint32_t j = (i + 1) % n;
    const std::uint32_t b0 = base + i * 2, t0 = b0 + 1, b1 = base + j * 2, t1 = b1 + 1;
    out.indices.insert(out.indices.end(), {b0, t1, b1, b0, t0, t1});
    // The caps are fans from side 0. The first and last i would repeat that vertex and give empty
    // triangles, so 8 sides make 6 triangles per cap.
    if (i >= 1 && i + 1 < n) {
      out.indices.insert(out.indices.end(), {base + 1, base + j * 2 + 1, base + i * 2 + 1});  // top, facing up
      out.indices.insert(out.indices.end(), {base, base + i * 2, base + j * 2});              // bottom
    }
  }
}

void AddTerrain(NavMeshSource& out, const TerrainHeights& h, Vector3 origin) {
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  // Resolution counts samples, and there is one cell fewer: 3 samples over 10 metres lie 5 apart.
  // Each side therefore needs at least 2.
  const float sx = h.size.x / static_cast<float>(h.resolutionX - 1), sz = h.size.z / static_cast<float>(h.resolutionZ - 1);
  for (int z = 0; z < h.resolutionZ; ++z)
    for (int x = 0; x < h.resolutionX; ++x)
      out.vertices.push_back(origin + Vector3{x * sx, h.At(x, z), z * sz});
  const auto rx = static_cast<std::uint32_t>(h.resolutionX);
  for (int z = 0; z + 1 < h.resolutionZ; ++z)
    for (int x = 0; x + 1 < h.resolutionX; ++x) {
      // Vertices were stored row by row along x, so i + rx is the same column one row further in
      // z. Both triangles wind so that the cross product of their edges points up.
      const std::uint32_t i = base + static_cast<std::uint32_t>(z) * rx + static_cast<std::uint32_t>(x);
      out.indices.insert(out.indices.end(), {i, i + rx, i + 1, i + 1, i + rx, i + rx + 1});
    }
}

// Calls `solids` with what each collider the mesh stands on contributes, in hierarchy order:
// Terrain(heights, origin), Box(centre, half extents, rotation), Prism(bottom, top, radius) and
// Mesh(mesh, transform). Collect turns that into triangles and Key hashes the same arguments, so
// the key changes exactly when the triangles could.
template <class Solids>
void VisitSolids(const Scene& scene, Solids& solids) {
  for (Collider* c : scene.FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
    if (dynamic_cast<CharacterController*>(c)) continue;
    const Transform& t = *c->transform();
    const Vector3 scale = t.lossyScale();
    if (auto* terrain = dynamic_cast<TerrainCollider*>(c)) {
      // Only the position is passed on, so a terrain's rotation and scale affect neither the
      // triangles nor the key.
      if (terrain->terrainData() && terrain->terrainData()->valid()) solids.Terrain(*terrain->terrainData(), t.position());
    } else if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      const Vector3 s = box->size();
      solids.Box(t.TransformPoint(box->center()), Vector3{s.x * scale.x, s.y * scale.y, s.z * scale.z} * 0.5f, t.rotation());
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      // The widest axis sets the radius, as the prism has just one: radius 0.5 under scale (1, 2,
      // 1) becomes 1.
      const float r = sphere->radius() * std::max({scale.x, scale.y, scale.z});
      const Vector3 centre = t.TransformPoint(sphere->center());
      solids.Prism(centre - Vector3{0, r, 0}, centre + Vector3{0, r, 0}, r);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      const float r = capsule->radius() * std::max(scale.x, scale.z);
      // A capsule is never shorter than its two round ends: height 1 with radius 0.8 gives half
      // 0.8, not 0.5. The prism stands upright whatever the collider's rotation.
      const float half = std::max(capsule->height() * scale.y * 0.5f, r);
      const Vector3 centre = t.TransformPoint(capsule->center());
      solids.Prism(centre - Vector3{0, half, 0}, centre + Vector3{0, half, 0}, r);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c); mesh && mesh->mesh()) {
      solids.Mesh(*mesh->mesh(), t);
    }
  }
}

// Offers the same four methods as Hasher, because VisitSolids is compiled against either. It
// writes through a reference, so the source must outlive it.
struct Collector {
  NavMeshSource& out;
  void Terrain(const TerrainHeights& h, Vector3 origin) { AddTerrain(out, h, origin); }
  void Box(Vector3 c, Vector3 h, Quaternion r) { out.AddBox(c, h, r); }
  void Prism(Vector3 bottom, Vector3 top, float r) { AddPrism(out, bottom, top, r); }
  void Mesh(const PhysicsMesh& mesh, const Transform& t) {
    // Vertices go to world space first, since the source mixes triangles from many transforms.
    std::vector<Vector3> v;
    v.reserve(mesh.vertices.size());
    for (const Vector3& p : mesh.vertices) v.push_back(t.TransformPoint(p));
    out.AddTriangles(v, mesh.indices);
  }
};

// Eight bytes a step, like the hash of the built triangles; the terrain's heights are most of it.
struct Hasher {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  // Takes whole words and then one last word that starts from the size and shifts in the leftover
  // bytes. 12 bytes make one full word plus a tail of the size and 4 bytes. The tail is hashed
  // even when nothing is left over.
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w;
      // memcpy allows p + i to be unaligned.
      std::memcpy(&w, p + i, 8);
      Word(w);
    }
    std::uint64_t tail = size;
    for (; i < size; ++i) tail = (tail << 8) | p[i];
    Word(tail);
  }
  void Word(std::uint64_t w) {
    h = (h ^ w) * 1099511628211ull;
    // Multiplication carries changes only towards higher bits; the shift brings them back down.
    // Each word builds on the last h, so order matters.
    h ^= h >> 29;
  }
  template <class T>
  void Value(const T& v) {
    // The raw bytes are hashed, so 0.f and -0.f give different keys although they compare equal. A
    // type with padding would bring in bytes of no fixed value.
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Terrain(const TerrainHeights& t, Vector3 origin) {
    // Each shape starts with its own tag, so equal numbers from different shapes do not feed the
    // hash alike.
    Word(1);
    Value(origin), Value(t.size), Value(t.resolutionX), Value(t.resolutionZ);
    Bytes(t.heights.data(), t.heights.size() * sizeof(float));
  }
  void Box(Vector3 c, Vector3 e, Quaternion r) { Word(2), Value(c), Value(e), Value(r); }
  void Prism(Vector3 bottom, Vector3 top, float r) { Word(3), Value(bottom), Value(top), Value(r); }
  void Mesh(const PhysicsMesh& mesh, const Transform& t) {
    Word(4);
    // Every step of the chain TransformPoint takes, rather than the matrix it would make.
    for (const Transform* at = &t; at; at = at->parent())
      Value(at->localPosition()), Value(at->localRotation()), Value(at->localScale());
    // The count marks where the vertices end and the indices begin.
    Word(mesh.vertices.size());
    Bytes(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vector3));
    Bytes(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
  }
};

}  // namespace

NavMeshSource NavGeometry::Collect(const Scene& scene) {
  NavMeshSource out;
  Collector collector{out};
  VisitSolids(scene, collector);
  return out;
}

std::uint64_t NavGeometry::Key(const Scene& scene) {
  Hasher hasher;
  VisitSolids(scene, hasher);
  return hasher.h;
}

// base is the centre of the foot. Key walks only the scene's colliders and does not see what is
// added here, so a cached mesh needs its own way to notice such obstacles changing.
void NavGeometry::AddCylinder(NavMeshSource& source, Vector3 base, float height, float radius) {
  AddPrism(source, base, base + Vector3{0, height, 0}, radius);
}

}  // namespace Thornvale
