#pragma once
// Immediate drawing: meshes drawn for this frame without a scene object (foliage batches,
// previews). Draws queued during a frame are drawn by every camera, or only by `camera` when one
// is given, and then forgotten. Property blocks and matrices are copied when the call is made.
#include <memory>
#include <span>

#include "platform/math/geometry.h"
#include "platform/math/matrix.h"
#include "platform/render/graphics_buffer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace Thornvale {

class Camera;

class Graphics {
 public:
  // Most matrices one instanced draw takes; longer lists are split into several draws.
  static constexpr int kMaxInstancesPerDraw = 1000;

  static void DrawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix,
                       const std::shared_ptr<Material>& material, int layer = 0, Camera* camera = nullptr,
                       int subMeshIndex = 0, const MaterialPropertyBlock* properties = nullptr,
                       ShadowCastingMode castShadows = ShadowCastingMode::On, bool receiveShadows = true,
                       LightProbeUsage lightProbes = LightProbeUsage::BlendProbes);

  static void DrawMeshInstanced(const std::shared_ptr<Mesh>& mesh, int subMeshIndex,
                                const std::shared_ptr<Material>& material, std::span<const Matrix4x4> matrices,
                                const MaterialPropertyBlock* properties = nullptr,
                                ShadowCastingMode castShadows = ShadowCastingMode::On, bool receiveShadows = true,
                                int layer = 0, Camera* camera = nullptr);

  // Instance count and index count come from `arguments` (five 32-bit values: index count,
  // instance count, first index, base vertex, first instance) at byte `argsOffset`; instance
  // matrices from the structured buffer of 64-byte elements set in `properties`. Where the
  // device cannot draw indirectly it reads the arguments itself and draws the same instances.
  static void DrawMeshInstancedIndirect(const std::shared_ptr<Mesh>& mesh, int subMeshIndex,
                                        const std::shared_ptr<Material>& material, const Bounds& bounds,
                                        const std::shared_ptr<GraphicsBuffer>& arguments, int argsOffset = 0,
                                        const MaterialPropertyBlock* properties = nullptr,
                                        ShadowCastingMode castShadows = ShadowCastingMode::On,
                                        bool receiveShadows = true, int layer = 0, Camera* camera = nullptr,
                                        LightProbeUsage lightProbes = LightProbeUsage::BlendProbes);

  // A world-space line for this frame (debug drawing, aiming guides).
  static void DrawLine(Vector3 from, Vector3 to, Color color, Camera* camera = nullptr);

  // Whether the current device draws indirectly on the GPU (false headless or on older GL).
  static bool supportsIndirectDraw();
};

class GeometryUtility {
 public:
  // The six planes (left, right, bottom, top, near, far) of a world-to-clip matrix, normals
  // pointing inwards, written into the caller's array.
  static void CalculateFrustumPlanes(const Matrix4x4& worldToClip, std::span<Plane, 6> planes);
  static void CalculateFrustumPlanes(const Camera& camera, std::span<Plane, 6> planes);
  // True when the box is at least partly on the inner side of every plane.
  static bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);
};

}  // namespace Thornvale
