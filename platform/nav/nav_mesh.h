#pragma once
// The navigation mesh: the walkable surface of the scene's static geometry, built once per
// geometry, and the queries on it: the nearest point on the mesh and a path as a list of corners.
// One mesh is active at a time (the scene's); queries answer false while none is.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Thornvale {

// How the walkable surface is read out of the geometry. Lengths in metres, slope in degrees.
struct NavMeshBuildSettings {
  float cellSize = 0.5f;      // horizontal voxel size: finer finds narrower gaps, costs more
  float cellHeight = 0.2f;
  float agentHeight = 1.8f;
  float agentRadius = 0.4f;
  float agentMaxClimb = 0.5f;
  float agentMaxSlope = 42.f;
  float regionMinSize = 8;    // cells²: smaller islands are dropped
  float regionMergeSize = 20;
  float edgeMaxLength = 12;
  float edgeMaxError = 1.3f;
  float detailSampleDistance = 6;  // cells
  float detailSampleMaxError = 1;  // cells
  int tileSize = 128;              // cells per tile side
  int threads = 4;                 // tiles built at once

  std::uint64_t Hash() const;
};

// Triangles in world space, three indices each.
struct NavMeshSource {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;

  void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indices);
  void AddBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& rotation);
  Bounds bounds() const;
  bool empty() const { return indices.size() < 3; }
  // Identifies the geometry: the same triangles give the same number.
  std::uint64_t Hash() const;
};

// A built mesh with its queries and its crowd of agents. Shared: the scene holds it while it is
// active, the cache while it may be reused.
class NavMeshData;
using NavMeshDataRef = std::shared_ptr<NavMeshData>;

struct NavMeshHit {
  Vector3 position;
  float distance = 0;
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
  std::vector<Vector3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  float Length() const;
};

class NavMesh {
 public:
  // Builds the mesh; `progress` is told 0..1 as tiles finish and may answer false to stop the
  // build (the result is then null with `error` set). Safe to run off the main thread.
  static NavMeshDataRef Build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                              const std::function<bool(float)>& progress, std::string& error);
  // The same input through one plain Recast pass over the whole area: the yardstick the tiled
  // build is measured against.
  static NavMeshDataRef BuildSingleTile(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                                        std::string& error);

  // Bytes of a built mesh, and a mesh from such bytes (null with `error` for anything damaged).
  static std::vector<std::uint8_t> Serialize(const NavMeshData& data);
  static NavMeshDataRef Deserialize(std::span<const std::uint8_t> bytes, std::string& error);

  // The mesh queries and agents use.
  static const NavMeshDataRef& Active() { return s_Active; }
  static void SetActive(NavMeshDataRef data);

  // The nearest point on the mesh within `maxDistance` of `source` (measured in 3D).
  static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
  // A path from the mesh point nearest `from` to the one nearest `to`; corners include both
  // ends. Partial when `to` cannot be reached (the path then ends where it got closest).
  static bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);
  // Every triangle of the mesh's polygons, three points each (for drawing).
  static void Triangulation(std::vector<Vector3>& triangles);
  static int polygonCount();

  // Same queries on a given mesh.
  static bool SamplePosition(NavMeshData& data, Vector3 source, NavMeshHit& hit, float maxDistance);
  static bool CalculatePath(NavMeshData& data, Vector3 from, Vector3 to, NavMeshPath& path);
  static void Triangulation(const NavMeshData& data, std::vector<Vector3>& triangles);
  static int polygonCount(const NavMeshData& data);

 private:
  static inline NavMeshDataRef s_Active;
};

}  // namespace Thornvale
