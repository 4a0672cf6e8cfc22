/*
 * Collects the meshes and lines drawn without scene objects into one queue shared by the whole
 * program, and tests boxes against a view frustum. A draw call checks its input, has BeginAdd drop
 * what an earlier frame left, and only then appends. Queued draws point into the shared arrays by
 * index, matrices by offset and count and property blocks by number, so these arrays are filled
 * and cleared together. The frustum functions keep no state: planes are extracted from a matrix
 * first and then passed to the box test.
 */
#include "platform/render/graphics.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_queue.h"
#include "platform/render/render_device.h"
#include "platform/time/time.h"

namespace Thornvale {

GraphicsQueue& GraphicsQueue::Get() {
  static GraphicsQueue q;
  return q;
}

// Must run before anything is appended or an offset is taken, since the first call in a new frame
// empties the arrays. Later calls in the same frame leave them alone.
void GraphicsQueue::BeginAdd() {
  if (frame != Time::frameCount()) {
    Clear();
    frame = Time::frameCount();
  }
}

// Returns the index of the copy, or -1 when there is nothing to apply. Entries past blockCount are
// left from earlier frames and are overwritten before the vector grows.
int GraphicsQueue::AddBlock(const MaterialPropertyBlock* block) {
  if (!block || block->isEmpty()) return -1;
  if (blockCount == blocks.size()) blocks.emplace_back();
  blocks[blockCount] = *block;
  return static_cast<int>(blockCount++);
}

void GraphicsQueue::Clear() {
  draws.clear();
  matrices.clear();
  lines.clear();
  // Blocks in use are emptied but stay in the vector for reuse; resetting blockCount is what frees
  // their places.
  for (size_t i = 0; i < blockCount; ++i) blocks[i].Clear();
  blockCount = 0;
}

namespace {
bool CheckDraw(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, int subMesh) {
  if (!mesh || !material) {
    Log::Error("Graphics: a draw needs a mesh and a material");
    return false;
  }
  if (subMesh < 0 || subMesh >= mesh->subMeshCount()) {
    Log::Error("Graphics: mesh " + mesh->name + " has no sub-mesh " + std::to_string(subMesh));
    return false;
  }
  return true;
}
}  // namespace

void Graphics::DrawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix, const std::shared_ptr<Material>& material,
                        int layer, Camera* camera, int subMeshIndex, const MaterialPropertyBlock* properties,
                        ShadowCastingMode castShadows, bool receiveShadows, LightProbeUsage) {
  if (!CheckDraw(mesh, material, subMeshIndex)) return;
  auto& q = GraphicsQueue::Get();
  q.BeginAdd();
  QueuedDraw d;
  d.mesh = mesh;
  d.material = material;
  d.subMesh = subMeshIndex;
  // Taken before the push, so it is the index the matrix is about to get.
  d.matrixOffset = q.matrices.size();
  d.matrixCount = 1;
  q.matrices.push_back(matrix);
  d.block = q.AddBlock(properties);
  d.shadows = castShadows;
  d.receiveShadows = receiveShadows;
  d.layer = layer;
  d.camera = camera;
  q.draws.push_back(std::move(d));
}

void Graphics::DrawMeshInstanced(const std::shared_ptr<Mesh>& mesh, int subMeshIndex, const std::shared_ptr<Material>& material,
                                 std::span<const Matrix4x4> matrices, const MaterialPropertyBlock* properties,
                                 ShadowCastingMode castShadows, bool receiveShadows, int layer, Camera* camera) {
  // An empty list is a normal case and returns before CheckDraw can log an error.
  if (matrices.empty() || !CheckDraw(mesh, material, subMeshIndex)) return;
  auto& q = GraphicsQueue::Get();
  q.BeginAdd();
  // Added once, outside the loop, so all the split draws share one copy of the properties.
  int block = q.AddBlock(properties);
  // Longer lists become several draws of at most the per-draw maximum; nothing is dropped.
  for (size_t start = 0; start < matrices.size(); start += kMaxInstancesPerDraw) {
    // 2500 matrices give draws of 1000, 1000 and 500, each with its own offset into the shared
    // array.
    size_t n = std::min<size_t>(kMaxInstancesPerDraw, matrices.size() - start);
    QueuedDraw d;
    d.mesh = mesh;
    d.material = material;
    d.subMesh = subMeshIndex;
    d.matrixOffset = q.matrices.size();
    d.matrixCount = n;
    q.matrices.insert(q.matrices.end(), matrices.begin() + start, matrices.begin() + start + n);
    d.block = block;
    d.shadows = castShadows;
    d.receiveShadows = receiveShadows;
    d.layer = layer;
    d.camera = camera;
    q.draws.push_back(std::move(d));
  }
}

void Graphics::DrawMeshInstancedIndirect(const std::shared_ptr<Mesh>& mesh, int subMeshIndex,
                                         const std::shared_ptr<Material>& material, const Bounds& bounds,
                                         const std::shared_ptr<GraphicsBuffer>& arguments, int argsOffset,
                                         const MaterialPropertyBlock* properties, ShadowCastingMode castShadows,
                                         bool receiveShadows, int layer, Camera* camera, LightProbeUsage) {
  if (!CheckDraw(mesh, material, subMeshIndex)) return;
  // The sign is tested before the cast, which would turn a negative offset into a huge one. Five
  // values take 20 bytes, so an offset of 20 needs a buffer of at least 40.
  if (!arguments || !arguments->IsValid() || argsOffset < 0 ||
      static_cast<size_t>(argsOffset) + 5 * sizeof(std::uint32_t) > arguments->bytes().size()) {
    Log::Error("Graphics: an indirect draw needs an argument buffer of five 32-bit values");
    return;
  }
  auto& q = GraphicsQueue::Get();
  q.BeginAdd();
  QueuedDraw d;
  d.mesh = mesh;
  d.material = material;
  d.subMesh = subMeshIndex;
  d.block = q.AddBlock(properties);
  d.shadows = castShadows;
  d.receiveShadows = receiveShadows;
  d.layer = layer;
  d.camera = camera;
  d.indirect = true;
  d.bounds = bounds;
  // The argument buffer is shared, not copied as the property block is, so later writes to it show
  // through this queued draw.
  d.arguments = arguments;
  d.argsOffset = argsOffset;
  q.draws.push_back(std::move(d));
}

void Graphics::DrawLine(Vector3 from, Vector3 to, Color color, Camera* camera) {
  auto& q = GraphicsQueue::Get();
  q.BeginAdd();
  q.lines.push_back({from, to, color, camera});
}

bool Graphics::supportsIndirectDraw() {
  auto* d = RenderDevice::current();
  return d && d->caps().indirectDraw;
}

// ---- GeometryUtility ----

void GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m, std::span<Plane, 6> planes) {
  // Gribb-Hartmann: each plane is the last row of the matrix plus or minus another row.
  Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
  // A point is inside when -w <= x <= w, and likewise for y and z. The left side rewritten is w +
  // x >= 0, which is row 3 plus row 0; the right side is row 3 minus row 0.
  Vector4 rows[6] = {r3 + r0, r3 + r0 * -1.f, r3 + r1, r3 + r1 * -1.f, r3 + r2, r3 + r2 * -1.f};
  for (int i = 0; i < 6; ++i) {
    Vector3 n = rows[i].xyz();
    float len = n.magnitude();
    // A row without a usable normal is left unscaled instead of being divided by almost zero.
    if (len < 1e-12f) len = 1;
    // Dividing all four parts by the normal's length makes plane distances true world lengths,
    // which TestPlanesAABB needs to compare them with box extents.
    planes[i] = Plane(n / len, rows[i].w / len);
  }
}

void GeometryUtility::CalculateFrustumPlanes(const Camera& camera, std::span<Plane, 6> planes) {
  CalculateFrustumPlanes(camera.cullingMatrix(), planes);
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box corner farthest along the plane normal decides.
    float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
              b.extents.z * std::fabs(p.normal.z);
    // With a reach r of 2, a centre 3 behind the plane gives -1 and is rejected, while one 1
    // behind gives 1 and passes. A box near a frustum corner can pass though it lies outside,
    // since no single plane rejects it.
    if (p.GetDistanceToPoint(b.center) + r < 0) return false;
  }
  return true;
}

}  // namespace Thornvale
