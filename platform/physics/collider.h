#pragma once
// Colliders: the shapes physics sees. A collider on an object under an enabled Rigidbody moves
// with that body; any other collider is static and follows its Transform when it is moved.
// Triggers report overlaps (OnTriggerEnter / Stay / Exit) and never block.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Rigidbody;
struct ColliderNative;

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return m_IsTrigger; }
  void SetTrigger(bool trigger);

  // Surface response used when two solid colliders touch.
  float friction() const { return m_Friction; }
  void SetFriction(float f);
  float bounciness() const { return m_Bounciness; }
  void SetBounciness(float b);

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space axis-aligned bounds (empty bounds at the object's position while disabled).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  // Internal: the backend's record of this collider.
  ColliderNative* native() const { return m_Native; }
  void SetNative(ColliderNative* n) { m_Native = n; }

 protected:
  // Shape parameters changed: the backend rebuilds the shape before the next step or query.
  void MarkShapeDirty();

 private:
  ColliderNative* m_Native = nullptr;
  bool m_IsTrigger = false;
  float m_Friction = 0.6f;
  float m_Bounciness = 0.f;
};

class BoxCollider final : public Collider {
 public:
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 c) { m_Center = c; MarkShapeDirty(); }
  Vector3 size() const { return m_Size; }
  void SetSize(Vector3 s) { m_Size = s; MarkShapeDirty(); }

 private:
  Vector3 m_Center;
  Vector3 m_Size = Vector3::one();
};

class SphereCollider final : public Collider {
 public:
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 c) { m_Center = c; MarkShapeDirty(); }
  float radius() const { return m_Radius; }
  void SetRadius(float r) { m_Radius = r; MarkShapeDirty(); }

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 c) { m_Center = c; MarkShapeDirty(); }
  float radius() const { return m_Radius; }
  void SetRadius(float r) { m_Radius = r; MarkShapeDirty(); }
  // Total length including both caps; never below twice the radius.
  float height() const { return m_Height; }
  void SetHeight(float h) { m_Height = h; MarkShapeDirty(); }
  Direction direction() const { return m_Direction; }
  void SetDirection(Direction d) { m_Direction = d; MarkShapeDirty(); }

 private:
  Vector3 m_Center;
  float m_Radius = 0.5f;
  float m_Height = 2.f;
  Direction m_Direction = Y;
};

// Triangles in the collider's local space.
struct PhysicsMesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};
using PhysicsMeshRef = std::shared_ptr<const PhysicsMesh>;

// A triangle mesh (static only; ray hits report the triangle index) or, with `convex` set, the
// convex hull of its vertices (may move with a body).
class MeshCollider final : public Collider {
 public:
  const PhysicsMeshRef& mesh() const { return m_Mesh; }
  void SetMesh(PhysicsMeshRef mesh) { m_Mesh = std::move(mesh); MarkShapeDirty(); }
  bool convex() const { return m_Convex; }
  void SetConvex(bool convex) { m_Convex = convex; MarkShapeDirty(); }

 private:
  PhysicsMeshRef m_Mesh;
  bool m_Convex = false;
};

// Heights of a terrain on a regular grid: `resolutionX` × `resolutionZ` samples in world units,
// row by row along Z, spanning `size.x` by `size.z` from the terrain object's position.
struct TerrainHeights {
  int resolutionX = 0, resolutionZ = 0;
  Vector3 size{1, 1, 1};  // y: the tallest height the terrain may hold
  std::vector<float> heights;

  bool valid() const {
    return resolutionX >= 2 && resolutionZ >= 2 &&
           heights.size() == static_cast<size_t>(resolutionX) * static_cast<size_t>(resolutionZ) &&
           size.x > 0 && size.z > 0;
  }
  float At(int x, int z) const { return heights[static_cast<size_t>(z) * resolutionX + x]; }
  // Bilinear height at a local position (clamped to the grid).
  float SampleHeight(float localX, float localZ) const;
  // Surface normal at a local position.
  Vector3 SampleNormal(float localX, float localZ) const;
};
using TerrainHeightsRef = std::shared_ptr<const TerrainHeights>;

class TerrainCollider final : public Collider {
 public:
  const TerrainHeightsRef& terrainData() const { return m_Data; }
  void SetTerrainData(TerrainHeightsRef data) { m_Data = std::move(data); MarkShapeDirty(); }

 private:
  TerrainHeightsRef m_Data;
};

}  // namespace Thornvale
