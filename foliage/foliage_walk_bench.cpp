/*
 * Times the foliage renderer's walk over the cells without drawing the result, and sets it against
 * a bare matrix copy. The data can come from ReferenceScene, with StandInTypes supplying a type
 * for each hash found in it. Measure sends a camera round the data's extent through WalkFrame,
 * sums the renderer's counters and divides the elapsed time by the instances tested and matrices
 * written. It then copies the same number of matrices in a plain loop to find the floor.
 */
#include "foliage/foliage_walk_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/math/random.h"
#include "platform/render/graphics_queue.h"
#include "platform/render/material.h"

namespace Thornvale::FoliageWalkBench {

namespace {

// One unit wide and high, standing on y = 0 and made of two triangles.
std::shared_ptr<Mesh> Quad(const std::string& name) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices({{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

}  // namespace

// The data holds only hashes, so the kind is read from where a hash occurs: trees lie directly in
// a cell, grass in its sub-cells. The sets remove duplicates and give the types a fixed order,
// trees first and each group by ascending hash.
std::vector<std::shared_ptr<FoliageType>> StandInTypes(const FoliageDataRuntime& data) {
  std::set<std::int32_t> trees, grass;
  for (const auto& [hash, cell] : data.m_FoliageData) {
    for (const auto& pair : cell.m_TypeHashLocationsRuntime) trees.insert(pair.Key);
    for (const auto& sub : cell.m_FoliageDataSubdivided)
      for (const auto& pair : sub.Value.m_TypeHashLocationsRuntime) grass.insert(pair.Key);
  }
  static const auto mesh = Quad("Stand-in");
  static const auto bark = Material::Create("Verdis/WindTree_Master", "Stand-in tree");
  static const auto blades = Material::Create("Verdis/WindTree_Grass", "Stand-in grass");
  std::vector<std::shared_ptr<FoliageType>> types;
  for (std::int32_t h : trees) {
    auto t = std::make_shared<FoliageType>();
    t->m_Hash = h;
    t->m_Name = "Tree " + std::to_string(h);
    t->SetType(EFoliageType::OTHER_TREE);
    t->m_RenderInfo.m_MaxDistance = 300;
    // The last end equals m_MaxDistance, as UpdateDistancesLOD would also have it.
    for (float end : {40.f, 100.f, 300.f}) t->m_RuntimeData.m_LODDataTree.push_back({end, {bark}, mesh});
    types.push_back(std::move(t));
  }
  for (std::int32_t h : grass) {
    // A hash found in both places stays a tree, so no hash gets two types.
    if (trees.contains(h)) continue;
    auto t = std::make_shared<FoliageType>();
    t->m_Hash = h;
    t->m_Name = "Grass " + std::to_string(h);
    t->SetType(EFoliageType::OTHER_GRASS);
    t->m_RenderInfo.m_MaxDistance = 100;
    t->m_RuntimeData.m_LODDataGrass = {blades, mesh};
    types.push_back(std::move(t));
  }
  return types;
}

// Without cells this is a default box at the origin, so the camera path still has an extent.
Bounds Extent(const FoliageDataRuntime& data) {
  Bounds out(Vector3{}, Vector3{100, 100, 100});
  bool any = false;
  for (const auto& [hash, cell] : data.m_FoliageData) {
    if (!any) out = cell.m_Bounds;
    else out.Encapsulate(cell.m_Bounds);
    any = true;
  }
  return out;
}

// The camera circles the centre on an ellipse at 0.6 of the extents and looks along its direction
// of travel. Frame 0 of 4 stands at +x and looks towards +z; frame 1 stands at +z and looks
// towards -x.
CameraPose PathPose(const Bounds& extent, int frame, int frames) {
  const float t = 6.2831853f * static_cast<float>(frame) / static_cast<float>(std::max(1, frames));
  const Vector3 c = extent.center, e = extent.extents;
  const Vector3 at{c.x + std::cos(t) * e.x * 0.6f, c.y + 2, c.z + std::sin(t) * e.z * 0.6f};
  Vector3 along{-std::sin(t) * e.x, 0, std::cos(t) * e.z};
  // A box with no width and depth gives a zero direction, which cannot be normalized.
  if (along.sqrMagnitude() < 1e-6f) along = Vector3::forward();
  const Quaternion look = Quaternion::LookRotation(along.normalized());
  return {Matrix4x4::Perspective(60, 16.f / 9.f, 0.3f, 1000) * Matrix4x4::View(at, look), at};
}

// The same seed gives the same positions as long as the random calls keep their order; an added
// call shifts all later values. treeSpacing must be above zero, or the loops would not end.
FoliageDataRuntime ReferenceScene(float side, float treeSpacing, float grassPerSquareMetre, std::uint32_t seed) {
  FoliageDataRuntime data;
  Random random(seed);
  const std::int32_t kTree = 1, kGrass = 2;
  for (float x = 0; x < side; x += treeSpacing)
    for (float z = 0; z < side; z += treeSpacing) {
      FoliageInstance t;
      // The offset stays below 80% of the spacing: at 10, trees in neighbouring columns are at
      // least 2 apart.
      t.m_Position = {x + random.Range(0.f, treeSpacing * 0.8f), 0, z + random.Range(0.f, treeSpacing * 0.8f)};
      t.m_Rotation = Quaternion::Euler(0, random.Range(0.f, 360.f), 0);
      t.BuildWorldMatrix();
      t.m_Bounds = Bounds(t.m_Position + Vector3{0, 5, 0}, {5, 10, 5});
      t.m_UniqueId = Guid::NewGuid();
      data.AddFoliageInstance(kTree, t);
    }
  // Grass per sub-cell (20 m): the count of the density over its area, in batches of 1000.
  const float sub = FoliageGlobals::CELL_SUBDIVIDED_SIZE;
  // The fraction is dropped. At 3 per square metre a sub-cell of 20 by 20 gets 1200, in batches of
  // 1000 and 200.
  const int perSub = static_cast<int>(grassPerSquareMetre * sub * sub);
  for (float x = 0; x < side; x += sub)
    for (float z = 0; z < side; z += sub) {
      const Vector3 corner{x, 0, z};
      // The corner lies on a cell border, so a point one unit inside is used to land clearly in
      // the intended cell.
      const FoliageCell cellPos(corner + Vector3{1, 1, 1}, false), subPos(corner + Vector3{1, 1, 1}, true);
      FoliageCellDataRuntime& cell = data.m_FoliageData[cellPos.GetHashCode()];
      // Zero extents mark a cell that was only just created by the lookup; one that already has
      // bounds keeps them.
      if (cell.m_Bounds.extents == Vector3{}) {
        cell.m_Position = cellPos;
        cell.m_Bounds = cellPos.GetBounds();
      }
      FoliageCellSubdividedDataRuntime s;
      s.m_Position = subPos;
      s.m_Bounds = subPos.GetBoundsSubdivided();
      FoliageTuple<FoliageMatrixBatch> batches;
      for (int i = 0; i < perSub; i += FoliageGlobals::RENDER_BATCH_SIZE) {
        FoliageMatrixBatch batch;
        const int n = std::min(FoliageGlobals::RENDER_BATCH_SIZE, perSub - i);
        batch.reserve(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
          batch.push_back(Matrix4x4::Translate(corner + Vector3{random.Range(0.f, sub), 0, random.Range(0.f, sub)}));
        batches.m_EditTime.push_back(std::move(batch));
      }
      if (!batches.m_EditTime.empty()) s.m_TypeHashLocationsRuntime.push_back({kGrass, std::move(batches)});
      cell.m_FoliageDataSubdivided.push_back({subPos.GetHashCode(), std::move(s)});
    }
  return data;
}

void WalkFrame(FoliageRenderer& renderer, const Bounds& extent, int frame, int frames) {
  // The queue of a frame that is never drawn: emptied as a new frame would empty it.
  GraphicsQueue::Get().Clear();
  const CameraPose pose = PathPose(extent, frame, frames);
  renderer.RenderFrame(pose.worldToClip, pose.position);
}

Result Measure(FoliageDataRuntime& data, const std::vector<std::shared_ptr<FoliageType>>& types, int frames) {
  FoliageRenderer renderer;
  renderer.m_Settings.m_AllowDrawInstancedIndirect = false;
  renderer.InitRenderer(nullptr, &data, types);
  const Bounds extent = Extent(data);
  Result r;
  r.frames = frames;
  // Runs frame 0 once before the clock starts, so first-use costs such as growing buffers stay out
  // of the timing.
  WalkFrame(renderer, extent, 0, frames);  // warm
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (int f = 0; f < frames; ++f) {
    WalkFrame(renderer, extent, f, frames);
    // With 100 trees drawn, 20 drawn for shadow only and 1000 grass instances, matricesWritten
    // grows by 2 * 120 + 1000 = 1240.
    const FoliageRendererStats& s = renderer.stats();
    r.treesTested += s.m_TreesTested;
    r.grassTested += s.m_GrassInstanced;
    // Tree matrices into the batches, and every batch's matrices into the frame's draw queue.
    r.matricesWritten += 2 * (s.m_TreesDrawn + s.m_TreesShadowOnly) + s.m_GrassInstanced;
    r.drawCalls += s.m_ProcessedDrawCalls;
  }
  // The time is taken before the queue is cleared, so that last clearing is not counted.
  const double walkNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  GraphicsQueue::Get().Clear();
  r.instancesTested = r.treesTested + r.grassTested;
  if (r.instancesTested > 0) r.nsPerInstanceTested = walkNs / static_cast<double>(r.instancesTested);
  if (r.matricesWritten > 0) r.nsPerMatrixWritten = walkNs / static_cast<double>(r.matricesWritten);

  // The floor: copy as many matrices out of the instances as the walk wrote, in batch-sized
  // pieces.
  std::vector<const FoliageInstance*> source;
  // Only tree instances serve as the source; with grass alone the list is empty and no floor is
  // measured.
  for (const auto& [hash, cell] : data.m_FoliageData)
    for (const auto& pair : cell.m_TypeHashLocationsRuntime)
      for (const FoliageInstance& t : pair.Value.m_EditTime) source.push_back(&t);
  if (!source.empty() && r.matricesWritten > 0) {
    std::vector<Matrix4x4> batch(FoliageGlobals::RENDER_BATCH_SIZE);
    // Reading a copied value into a volatile keeps the compiler from dropping the copies as
    // unused.
    volatile float sink = 0;
    const auto loopStart = Clock::now();
    std::int64_t written = 0;
    size_t at = 0;
    while (written < r.matricesWritten) {
      // For 2500 matrices the pieces are 1000, 1000 and 500; the source index wraps round when
      // there are fewer instances than that.
      const size_t n = static_cast<size_t>(std::min<std::int64_t>(FoliageGlobals::RENDER_BATCH_SIZE, r.matricesWritten - written));
      for (size_t i = 0; i < n; ++i, at = (at + 1) % source.size())
        std::memcpy(&batch[i], &source[at]->m_Matrix, sizeof(Matrix4x4));
      sink = sink + batch[n - 1].m[12];
      written += static_cast<std::int64_t>(n);
    }
    const double loopNs = std::chrono::duration<double, std::nano>(Clock::now() - loopStart).count();
    r.loopNsPerMatrix = loopNs / static_cast<double>(written);
  }
  return r;
}

}  // namespace Thornvale::FoliageWalkBench
