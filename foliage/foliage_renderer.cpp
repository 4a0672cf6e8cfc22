/*
 * Draws the foliage near the camera each frame and counts what it draws. LateUpdate picks the
 * culling camera, RenderFrame fixes the frame's values and walks the cells around it, and
 * VisitCell sends each cell to the tree path, the grass path or a shadow-only tree pass. Trees are
 * judged in chunks first, then sorted into one batch per level of detail; grass is drawn in
 * ready-made batches or from cached GPU buffers. InitRenderer must supply the data and types
 * beforehand, and UpdateFoliageTypes must run again after a type's distance changes, because the
 * walk relies on limits derived there.
 */
#include "foliage/foliage_renderer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "foliage/foliage_log.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/shader.h"
#include "platform/scene/transform.h"

namespace Thornvale {

namespace {

// The box is at least partly on the inner side of every plane (the frustum's normals point in).
inline bool BoxInPlanes(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // d is the centre's signed distance from the plane and r the box's half-size along the normal,
    // so d + r is how far its innermost corner reaches. With normal (1, 0, 0), plane distance 0,
    // centre x -3 and half-width 2 the sum is -1 and the box is out; with half-width 4 it is 1 and
    // the box passes. A NaN makes the comparison false, so such a box counts as inside.
    const float d = p.normal.x * b.center.x + p.normal.y * b.center.y + p.normal.z * b.center.z + p.distance;
    const float r =
        std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y + std::fabs(p.normal.z) * b.extents.z;
    if (d + r < 0) return false;
  }
  return true;
}

inline float SqrDistance(Vector3 a, Vector3 b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

// The box is at least partly on the inner side of each plane whose bit is set in `planes`.
inline bool BoxInPlanes(const std::array<Plane, 6>& planes, const Bounds& b, unsigned mask) {
  // Each round handles the lowest set bit and then clears it, so a mask of 100100 in binary tests
  // planes 2 and 5 only. An empty mask passes the box at once.
  for (; mask; mask &= mask - 1) {
    const Plane& p = planes[static_cast<size_t>(std::countr_zero(mask))];
    const float d = p.normal.x * b.center.x + p.normal.y * b.center.y + p.normal.z * b.center.z + p.distance;
    const float r =
        std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y + std::fabs(p.normal.z) * b.extents.z;
    if (d + r < 0) return false;
  }
  return true;
}

// Where a box lies against the frustum, with room for rounding: false when it is wholly outside
// one plane (every box within it fails BoxInPlanes); otherwise the planes it may reach past, the
// only ones a box within it can fail.
inline bool BoxSide(const std::array<Plane, 6>& planes, const Bounds& b, float margin, unsigned& straddled) {
  straddled = 0;
  for (size_t i = 0; i < planes.size(); ++i) {
    const Plane& p = planes[i];
    const float d = p.normal.x * b.center.x + p.normal.y * b.center.y + p.normal.z * b.center.z + p.distance;
    const float r =
        std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y + std::fabs(p.normal.z) * b.extents.z;
    // The margin makes both answers cautious. With margin 0.1 and r = 3, d = -4 gives -1 and the
    // box is outside; d = 2 gives d - r = -1, so the plane's bit is set; d = 5 gives 2, so the box
    // lies clear of that plane and its trees need no test against it.
    if (d + r < -margin) return false;
    if (d - r <= margin) straddled |= 1u << i;
  }
  return true;
}

// A chunk's verdict for one walk: the kind in the low two bits, and for kChunkTest the planes its
// trees' boxes are tested against above them (none: the chunk is wholly in view).
constexpr std::uint8_t kChunkSkip = 0;    // no tree of it can be drawn, not even its shadow
// The kinds must stay within 0 to 3, since the walk reads them back with a mask of 3 and takes the
// remaining six bits as planes.
constexpr std::uint8_t kChunkShadow = 1;  // out of view or reach: only the shadow correction can take its trees
constexpr std::uint8_t kChunkTest = 2;    // each tree on its own, against the planes given
constexpr std::uint8_t kChunkDrawn = 3;   // wholly in view and in reach: every tree is drawn
constexpr unsigned kAllPlanes = 0x3F;
// The verdict used when nothing is known about a chunk. It is 2 + 63 * 4 = 254, so the kind and
// all six plane bits just fit into a byte.
constexpr std::uint8_t kChunkTestAll = kChunkTest | (kAllPlanes << 2);

// Rounding room of a verdict for a whole chunk (distances and plane sides, in metres): it must
// hold for every tree of the chunk as that tree's own test would decide it.
constexpr float kChunkMargin = 0.1f;
// Edge of a chunk on the ground, and the most chunks along one side: a cell's 100 m in 4 × 4.
constexpr float kTreeChunkEdge = 25.f;
// The product of both sides plus one extra chunk must fit the byte that stores a tree's chunk
// number: 12 * 12 + 1 = 145. Raising this to 16 would give 257 and overflow it.
constexpr int kTreeChunksPerSide = 12;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Releases the GPU side before dropping the references. Both pointers are empty afterwards, so a
// second call does nothing more.
void GPUBufferCellCachedData::Dispose() {
  if (m_BufferPositions) m_BufferPositions->Release();
  if (m_BufferArguments) m_BufferArguments->Release();
  m_BufferPositions.reset();
  m_BufferArguments.reset();
  m_IndexCount = m_InstanceCount = 0;
}

FoliageRenderer::FoliageRenderer()
    : m_CachedGPUBufferData(FoliageGlobals::RENDER_MAX_GPU_INDIRECT_BATCH_COUNT,
                            FoliageGlobals::RENDER_MAX_GPU_INDIRECT_EVICTION_COUNT) {
  for (int i = 0; i < kMaxLods; ++i) {
    // The batch arrays get their full size once. ProcessTrees then copies matrices in by index, so
    // no memory is allocated during the walk, and an index must stay below kBatch.
    m_MtxLODTemp[i].assign(kBatch, Matrix4x4::identity());
    m_MtxLODTempShadow[i].assign(kBatch, Matrix4x4::identity());
  }
  m_ShaderIDVerdisFoliageDistance = Shader::PropertyToID("VERDIS_MaxFoliageTypeDistance");
  m_ShaderIDVerdisFoliageDistanceSqr = Shader::PropertyToID("VERDIS_MaxFoliageTypeDistanceSqr");
  m_ShaderIDVerdisFoliageLOD = Shader::PropertyToID("VERDIS_FoliageMaxDistanceLOD");
  m_ShaderIDVerdisFoliageLODSqr = Shader::PropertyToID("VERDIS_FoliageMaxDistanceLODSqr");
  m_ShaderIDVerdisInstanceBuffer = Shader::PropertyToID("VERDIS_InstancePositionBuffer");
  m_ShaderIDVerdisBendPosition = Shader::PropertyToID("VERDIS_Bend_Position");
  m_ShaderIDVerdisBendDistance = Shader::PropertyToID("VERDIS_Bend_Distance");
  m_ShaderIDVerdisBendScale = Shader::PropertyToID("VERDIS_Bend_Scale");
}

FoliageRenderer::~FoliageRenderer() = default;

void FoliageRenderer::Awake() {
  Camera* main = Camera::main();
  // Only gaps are filled: a transform or camera chosen in the settings is kept. Without a main
  // camera both stay unset, and LateUpdate looks for one again.
  if (!m_Settings.m_WindTransform && main) {
    FoliageLog::i("No wind transform set, defaulting to the main camera's transform!");
    m_Settings.m_WindTransform = main->transform();
  }
  if (!m_Settings.m_UsedCameraCulling && main) {
    FoliageLog::i("No culling camera set, defaulting to the main camera!");
    m_Settings.m_UsedCameraCulling = main;
  }
}

void FoliageRenderer::InitRenderer(FoliagePainter* painter, FoliageDataRuntime* dataToRender,
                                   const std::vector<std::shared_ptr<FoliageType>>& foliageTypes) {
  m_FoliageData = dataToRender;
  // The chunk indexes are keyed by the addresses of instance lists inside the container, so they
  // must not survive a change of container.
  m_TreeChunks.clear();
  m_TreeChunksRevision = 0;
  // Settled before the types are built, because their run-time data is made with this transform.
  if (!m_Settings.m_WindTransform)
    if (Camera* main = Camera::main()) m_Settings.m_WindTransform = main->transform();
  for (const auto& type : foliageTypes)
    if (type && !type->IsRuntimeInitialized()) {
      // Types that are already initialized are passed over, so a second call does not build them
      // again. Without a painter there is nothing to build from, and the type is merely marked as
      // done.
      if (painter)
        FoliageTypeUtilities::BuildDataRuntime(*painter, *type, m_Settings.m_WindTransform.get());
      else
        type->SetRuntimeInitialized();
    }
  UpdateFoliageTypes(foliageTypes);
}

// Rebuilds the lookup tables and the reach of trees and grass from the given types. The tables
// hold plain pointers, so the caller's list must keep the types alive. The maxima start at zero,
// so removing or shortening a type can also shrink the reach.
void FoliageRenderer::UpdateFoliageTypes(const std::vector<std::shared_ptr<FoliageType>>& foliageTypes) {
  m_MaxDistanceGrass = m_MaxDistanceTree = m_MaxDistanceAll = 0;
  m_FoliageTypes.clear();
  m_FoliageTypesArray.clear();
  for (const auto& type : foliageTypes) {
    if (!type) continue;
    float& max = type->IsGrassType() ? m_MaxDistanceGrass : m_MaxDistanceTree;
    max = std::max(max, type->m_RenderInfo.m_MaxDistance);
    m_FoliageTypes[type->m_Hash] = type.get();
    m_FoliageTypesArray.push_back(type.get());
  }
  // Clamped before squaring, so that the cell tests, the squared limits and the neighbour count
  // all come from the same values.
  m_MaxDistanceTree = std::clamp(m_MaxDistanceTree, 0.f, FoliageGlobals::FOLIAGE_MAX_TREE_DISTANCE);
  m_MaxDistanceGrass = std::clamp(m_MaxDistanceGrass, 0.f, FoliageGlobals::FOLIAGE_MAX_GRASS_DISTANCE);
  m_MaxDistanceTreeSqr = m_MaxDistanceTree * m_MaxDistanceTree;
  m_MaxDistanceGrassSqr = m_MaxDistanceGrass * m_MaxDistanceGrass;
  m_MaxDistanceAll = std::max(m_MaxDistanceGrass, m_MaxDistanceTree);
  m_MaxDistanceAllSqr = m_MaxDistanceAll * m_MaxDistanceAll;
  // Rounded up so that a cell only partly in reach is still visited. If cells are 100 m wide, a
  // reach of 250 m gives ceil(2.5) = 3 cells in each direction.
  m_CellNeighborCount = static_cast<int>(std::ceil(m_MaxDistanceAll / FoliageGlobals::CELL_SIZE));
  FoliageLog::i("Neighbor cell count: " + std::to_string(m_CellNeighborCount));
}

FoliageType* FoliageRenderer::FindType(std::int32_t hash) const {
  auto it = m_FoliageTypes.find(hash);
  return it == m_FoliageTypes.end() ? nullptr : it->second;
}

// Picks the first level whose end lies beyond the distance. With ends at 20 and 50, a distance of
// 10 gives level 0, exactly 20 gives level 1 because the comparison is strict, and 70 stays on the
// last level. An empty list gives -1.
int FoliageRenderer::GetCurrentLOD(const std::vector<FoliageTypeLODTree>& lods, float distance) {
  const int n = std::min(static_cast<int>(lods.size()), kMaxLods);
  for (int i = 0; i < n; ++i)
    if (lods[static_cast<size_t>(i)].m_EndDistance > distance) return i;
  return n - 1;
}

void FoliageRenderer::LateUpdate() {
  if (!m_FoliageData) return;
  // The culling camera decides what is in view and how far away it is; the drawing camera is only
  // passed on with each draw. Without any camera to cull by, the frame is skipped.
  Camera* cull = m_Settings.m_UsedCameraCulling.get();
  if (!cull) cull = Camera::main();
  if (!cull) return;
  m_CurrentFrameCameraDraw = m_Settings.m_UsedCameraDrawing.get();
  RenderFrame(cull->cullingMatrix(), cull->transform()->position());
}

void FoliageRenderer::RenderFrame(const Matrix4x4& worldToClip, Vector3 cameraPosition) {
  // The layer is looked up by name only when the name changes or nothing is cached yet. A negative
  // result is turned into layer 0, so the draws get a usable index and the lookup is not repeated
  // each frame.
  if (m_LayerNameCached < 0 || m_LayerName != m_Settings.m_UsedLayer) {
    m_LayerName = m_Settings.m_UsedLayer;
    m_LayerNameCached = std::max(0, LayerMask::NameToLayer(m_LayerName));
  }
  m_CurrentFrameLayer = m_LayerNameCached;
  GeometryUtility::CalculateFrustumPlanes(worldToClip, m_CameraPlanes);
  m_CurrentFrameCameraPosition = cameraPosition;
  // Without a transform to bend around, the grass bends around the camera's own position.
  m_CurrentFrameBendPosition = m_Settings.m_BendTransform ? m_Settings.m_BendTransform->position() : cameraPosition;
  currentCell = FoliageCell(cameraPosition, false);
  m_CurrentFrameAllowIndirect = m_Settings.m_AllowDrawInstancedIndirect;
  // A density outside 0..1 would draw past the end of a batch, or a negative count.
  m_CurrentFrameDensity = std::clamp(m_Settings.m_GrassDensity, 0.f, 1.f);
  m_DrawStats.Reset();
  for (FoliageType* type : m_FoliageTypesArray)
    if (type->IsSpeedTreeType()) type->CopyBlock();
  m_CurrentFrameShadowCorrection = m_Settings.m_ApplyShadowPoppingCorrection;
  // Squared once here, because it is compared with squared distances throughout the walk.
  m_CurrentFrameShadowDistanceSqr = m_Settings.m_ShadowPoppingCorrection * m_Settings.m_ShadowPoppingCorrection;
  if (!m_FoliageData) return;
  UpdateCellRange();
  // The cells around the camera, in the walk's order, but only within the box that holds data:
  // above and below the ground, and past the world's edge, there is nothing to look up.
  const int n = m_CellNeighborCount;
  // The walk covers the overlap of two boxes. With the camera in cell 5, a neighbour count of 3
  // and data in cells 0 to 6, x runs from 2 to 6 instead of 2 to 8. When the boxes do not meet,
  // the lower bound exceeds the upper one and no cell is visited.
  const FoliageCell lo(std::max(currentCell.x - n, m_CellMin.x), std::max(currentCell.y - n, m_CellMin.y),
                       std::max(currentCell.z - n, m_CellMin.z));
  const FoliageCell hi(std::min(currentCell.x + n, m_CellMax.x), std::min(currentCell.y + n, m_CellMax.y),
                       std::min(currentCell.z + n, m_CellMax.z));
  // The counters are 64 bits wide so that stepping past the largest 32-bit coordinate ends the
  // loop instead of overflowing.
  for (std::int64_t x = lo.x; x <= hi.x; ++x)
    for (std::int64_t y = lo.y; y <= hi.y; ++y)
      for (std::int64_t z = lo.z; z <= hi.z; ++z)
        VisitCell(FoliageCell::MakeHash(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                        static_cast<std::int32_t>(z)));
  m_DrawStats.m_IndirectCacheEntries = m_CachedGPUBufferData.Count();
}

void FoliageRenderer::UpdateCellRange() {
  const auto& cells = m_FoliageData->m_FoliageData;
  // The box is rebuilt only when the number of cells has changed, which spares a pass over all
  // cells in the usual frame.
  if (cells.size() == m_CellRangeCount) return;
  m_CellRangeCount = cells.size();
  // Colliding hashes share an entry under the first cell's position, so the box is grown by the
  // positions of the cells themselves; an empty container gives an empty box.
  m_CellMin = FoliageCell(INT32_MAX, INT32_MAX, INT32_MAX);
  m_CellMax = FoliageCell(INT32_MIN, INT32_MIN, INT32_MIN);
  for (const auto& [hash, cell] : cells) {
    m_CellMin = FoliageCell(std::min(m_CellMin.x, cell.m_Position.x), std::min(m_CellMin.y, cell.m_Position.y),
                            std::min(m_CellMin.z, cell.m_Position.z));
    m_CellMax = FoliageCell(std::max(m_CellMax.x, cell.m_Position.x), std::max(m_CellMax.y, cell.m_Position.y),
                            std::max(m_CellMax.z, cell.m_Position.z));
  }
}

void FoliageRenderer::VisitCell(std::int32_t hash) {
  auto it = m_FoliageData->m_FoliageData.find(hash);
  if (it == m_FoliageData->m_FoliageData.end()) return;
  FoliageCellDataRuntime& cell = it->second;
  const float d2 = cell.m_Bounds.SqrDistance(m_CurrentFrameCameraPosition);
  // A cell in view and in reach is drawn by kind, each kind against its own limit, so a cell
  // beyond the grass limit can still show its trees. A cell that fails either test can still hold
  // trees whose shadows fall into the picture, so a near one is walked for shadows only.
  if (d2 <= m_MaxDistanceAllSqr && BoxInPlanes(m_CameraPlanes, cell.m_Bounds)) {
    if (d2 <= m_MaxDistanceTreeSqr) ProcessTrees(cell, false);
    // Grass has no path that draws instances one by one, so it is left out when instancing is off.
    if (d2 <= m_MaxDistanceGrassSqr && m_Settings.m_DrawInstanced) ProcessGrass(cell);
    ++m_DrawStats.m_ProcessedCells;
  } else if (d2 <= m_CurrentFrameShadowDistanceSqr) {
    ProcessTrees(cell, true);
  }
}

// Draws the trees of one cell, type by type. Each tree ends up in the visible batch of its level,
// in the shadow-only batch of its level, or in neither. With shadowOnly set, the visible batches
// stay empty.
void FoliageRenderer::ProcessTrees(FoliageCellDataRuntime& cell, bool shadowOnly) {
  for (auto& pair : cell.m_TypeHashLocationsRuntime) {
    FoliageType* type = FindType(pair.Key);
    if (!type || type->IsGrassType()) continue;
    const std::vector<FoliageTypeLODTree>& lods = type->m_RuntimeData.m_LODDataTree;
    // A type without a level of detail has nothing to draw.
    const int lodCount = std::min(static_cast<int>(lods.size()), kMaxLods);
    if (lodCount <= 0) continue;
    MaterialPropertyBlock& block = type->m_RuntimeData.m_TypeMPB;
    const float max = type->m_RenderInfo.m_MaxDistance, max2 = max * max;
    const bool cast = type->m_RenderInfo.m_CastShadow;
    const ShadowCastingMode castMode = cast ? ShadowCastingMode::On : ShadowCastingMode::Off;
    const bool shadows = m_CurrentFrameShadowCorrection && cast;
    block.SetFloat(m_ShaderIDVerdisFoliageDistance, max);
    block.SetFloat(m_ShaderIDVerdisFoliageDistanceSqr, max2);
    // The counters are members shared by all types and cells, so they start at zero for each type;
    // otherwise matrices of one type would be drawn with another type's mesh.
    std::fill(std::begin(m_MtxLODTempCount), std::end(m_MtxLODTempCount), 0);
    std::fill(std::begin(m_MtxLODTempShadowCount), std::end(m_MtxLODTempShadowCount), 0);
    // The level ends are copied into a small local array, since they may be searched once per
    // tree.
    float ends[kMaxLods];
    for (int i = 0; i < lodCount; ++i) ends[i] = lods[static_cast<size_t>(i)].m_EndDistance;

    const std::vector<FoliageInstance>& instances = pair.Value.m_EditTime;
    const Vector3 cam = m_CurrentFrameCameraPosition;
    // Trees of chunks passed over are not looked at; the rest go in their own order, so that the
    // batches are what testing every tree would give.
    const std::uint8_t* chunkOf = nullptr;
    const std::uint8_t* verdict = nullptr;
    const std::int8_t* levels = nullptr;
    size_t walked = instances.size();
    // With chunk culling off the three pointers stay null, and every tree is tested against all
    // planes and finds its own level. The picture is the same, only more trees are examined.
    if (m_Settings.m_CullTreeChunks && !instances.empty()) {
      TreeChunkIndex& index = TreeChunks(instances);
      // No chunk has anything to offer, so the loop over the trees is skipped entirely.
      if (!JudgeTreeChunks(index, max, shadowOnly, shadows, ends, lodCount)) walked = 0;
      chunkOf = index.m_ChunkOf.data();
      verdict = index.m_Verdict.data();
      levels = index.m_Level.data();
    }
    auto levelAt = [&](float dist) {
      for (int i = 0; i < lodCount; ++i)
        if (ends[i] > dist) return i;
      return lodCount - 1;
    };
    std::int64_t tested = 0;
    for (size_t k = 0; k < walked; ++k) {
      const std::uint8_t c = chunkOf ? chunkOf[k] : 0;
      // The verdict is looked up by the tree's chunk. A value of 18 is 10010 in binary: the low
      // bits give kind 2, and shifting right by two leaves 4, so only plane 2 is tested.
      const std::uint8_t v = verdict ? verdict[c] : kChunkTestAll;
      if (v == kChunkSkip) continue;
      ++tested;
      const FoliageInstance& instance = instances[k];
      int level = levels ? levels[c] : -1;
      // A tree of a chunk drawn whole at one level needs no distance of its own.
      bool visible = v == kChunkDrawn;
      // The zero is never read: a visible tree with a known level uses neither the distance test
      // nor levelAt. In every other case the real squared distance is needed below.
      const float e = visible && level >= 0 ? 0.f : SqrDistance(instance.m_Position, cam);
      if (!visible)
        visible = (v & 3) == kChunkTest && !shadowOnly && e <= max2 &&
                  BoxInPlanes(m_CameraPlanes, instance.m_Bounds, static_cast<unsigned>(v >> 2));
      if (visible) {
        // The square root is taken only for trees whose chunk spans more than one level, or when
        // there are no chunks.
        if (level < 0) level = levelAt(std::sqrt(e));
        int& count = m_MtxLODTempCount[level];
        std::memcpy(&m_MtxLODTemp[level][static_cast<size_t>(count)], &instance.m_Matrix, sizeof(Matrix4x4));
        // A full batch goes out at once and its counter returns to zero, which keeps the next
        // write inside the array. The counter is a reference, so the reset reaches the shared one.
        if (++count == kBatch) {
          IssueBatchLOD(m_MtxLODTemp[level].data(), count, lods[static_cast<size_t>(level)], block, castMode);
          count = 0;
        }
        ++m_DrawStats.m_TreesDrawn;
      } else if (shadows && e <= m_CurrentFrameShadowDistanceSqr) {
        if (level < 0) level = levelAt(std::sqrt(e));
        // Shadow-only trees are gathered apart from the visible ones, because the casting mode
        // applies to a whole draw.
        int& count = m_MtxLODTempShadowCount[level];
        std::memcpy(&m_MtxLODTempShadow[level][static_cast<size_t>(count)], &instance.m_Matrix, sizeof(Matrix4x4));
        if (++count == kBatch) {
          IssueBatchLOD(m_MtxLODTempShadow[level].data(), count, lods[static_cast<size_t>(level)], block,
                        ShadowCastingMode::ShadowsOnly);
          count = 0;
        }
        ++m_DrawStats.m_TreesShadowOnly;
      }
    }
    // What is left in partly filled batches is drawn here; without this pass the last trees of
    // each level would be missing.
    for (int i = 0; i < lodCount; ++i) {
      if (m_MtxLODTempCount[i] > 0)
        IssueBatchLOD(m_MtxLODTemp[i].data(), m_MtxLODTempCount[i], lods[static_cast<size_t>(i)], block, castMode);
      if (m_MtxLODTempShadowCount[i] > 0)
        IssueBatchLOD(m_MtxLODTempShadow[i].data(), m_MtxLODTempShadowCount[i], lods[static_cast<size_t>(i)], block,
                      ShadowCastingMode::ShadowsOnly);
      m_MtxLODTempCount[i] = m_MtxLODTempShadowCount[i] = 0;
    }
    m_DrawStats.m_ProcessedInstances += static_cast<std::int32_t>(instances.size());
    m_DrawStats.m_TreesTested += tested;
  }
}

// Returns the chunk index of one instance list and builds it only when it is stale. A new data
// revision discards all indexes; a changed address or size of the list's storage rebuilds just
// this one. Trees therefore must not be moved in place without the revision changing.
FoliageRenderer::TreeChunkIndex& FoliageRenderer::TreeChunks(const std::vector<FoliageInstance>& instances) {
  if (m_TreeChunksRevision != m_FoliageData->revision()) {
    m_TreeChunks.clear();
    m_TreeChunksRevision = m_FoliageData->revision();
  }
  TreeChunkIndex& index = m_TreeChunks[&instances];
  if (index.m_Instances == instances.data() && index.m_Count == instances.size()) return index;
  index.m_Instances = instances.data();
  index.m_Count = instances.size();
  index.m_ChunkOf.assign(instances.size(), 0);
  index.m_Chunks.clear();
  // The grid spans the trees' positions on the ground; a tree with a position or box that is not
  // a number gets a chunk of its own that is always tested tree by tree.
  float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
  for (const FoliageInstance& t : instances)
    if (Finite(t.m_Position)) {
      minX = std::min(minX, t.m_Position.x), maxX = std::max(maxX, t.m_Position.x);
      minZ = std::min(minZ, t.m_Position.z), maxZ = std::max(maxZ, t.m_Position.z);
    }
  auto along = [](float lo, float hi) {
    // Written as a negation so that it also covers a list without any finite position, where lo is
    // still infinity and hi minus infinity. Otherwise a span of 100 m gives 4 chunks, 30 m gives
    // 2, and 1000 m is held at 12.
    if (!(hi > lo)) return 1;
    return static_cast<int>(
        std::clamp(std::ceil((hi - lo) / kTreeChunkEdge), 1.f, static_cast<float>(kTreeChunksPerSide)));
  };
  const int nx = along(minX, maxX), nz = along(minZ, maxZ);
  // The chunks divide the span evenly: 30 m in 2 chunks makes each 15 m wide. With a single chunk
  // the width only has to be nonzero, as the index is capped at 0 anyway.
  const float edgeX = nx > 1 ? (maxX - minX) / static_cast<float>(nx) : 1.f;
  const float edgeZ = nz > 1 ? (maxZ - minZ) / static_cast<float>(nz) : 1.f;
  std::vector<int> slot(static_cast<size_t>(nx * nz) + 1, -1);  // grid cell, then the odd ones -> chunk
  std::vector<bool> filled;
  for (size_t k = 0; k < instances.size(); ++k) {
    const FoliageInstance& t = instances[k];
    // The last slot is the fallback for trees with a value that is not finite. They never reach
    // the division below, whose result could not be converted to an integer.
    size_t cell = slot.size() - 1;
    if (Finite(t.m_Position) && Finite(t.m_Bounds.center) && Finite(t.m_Bounds.extents)) {
      // The tree at the far edge would land one past the end: at 100 m with 25 m chunks the
      // quotient is 4, and the cap makes it 3. A tree at 60 m gets 2.
      const int cx = std::min(nx - 1, static_cast<int>((t.m_Position.x - minX) / edgeX));
      const int cz = std::min(nz - 1, static_cast<int>((t.m_Position.z - minZ) / edgeZ));
      cell = static_cast<size_t>(cz * nx + cx);
    }
    // Chunks are numbered as their first tree turns up, so empty grid cells take no number and
    // cost nothing when the chunks are judged.
    if (slot[cell] < 0) {
      slot[cell] = static_cast<int>(index.m_Chunks.size());
      TreeChunk chunk;
      // The boxes start from the first tree and not from zero, which would stretch them to the
      // world's origin.
      chunk.m_Bounds = t.m_Bounds;
      chunk.m_PositionMin = chunk.m_PositionMax = t.m_Position;
      index.m_Chunks.push_back(chunk);
      filled.push_back(cell != slot.size() - 1);
    }
    const size_t c = static_cast<size_t>(slot[cell]);
    index.m_ChunkOf[k] = static_cast<std::uint8_t>(c);
    // The fallback chunk does not grow, since a value that is not finite would spoil its box.
    if (!filled[c]) continue;
    TreeChunk& chunk = index.m_Chunks[c];
    chunk.m_Bounds.Encapsulate(t.m_Bounds);
    chunk.m_PositionMin = Vector3::Min(chunk.m_PositionMin, t.m_Position);
    chunk.m_PositionMax = Vector3::Max(chunk.m_PositionMax, t.m_Position);
  }
  // The odd ones' chunk is marked by a box that is not a number: it is never judged as a whole.
  for (size_t c = 0; c < index.m_Chunks.size(); ++c)
    if (!filled[c]) index.m_Chunks[c].m_Bounds.extents = {NAN, NAN, NAN};
  index.m_Verdict.assign(index.m_Chunks.size(), kChunkTestAll);
  index.m_Level.assign(index.m_Chunks.size(), -1);
  return index;
}

// Gives each chunk a verdict and, where possible, one level for all its trees, from the frame's
// camera. Returns whether any chunk still needs a look at its trees. A verdict may only be more
// cautious than the test of each tree, never stricter, or trees would vanish.
bool FoliageRenderer::JudgeTreeChunks(TreeChunkIndex& index, float maxDistance, bool shadowOnly, bool shadows,
                                      const float* ends, int lodCount) {
  const Vector3 cam = m_CurrentFrameCameraPosition;
  const float max2 = maxDistance * maxDistance;
  // The trees are compared with the squared distance, where a sign is lost, so the reach uses the
  // absolute value to agree with them. A limit of 100 m gives a reach of 100.1 m.
  const float reach = std::fabs(maxDistance) + kChunkMargin;
  const float reach2 = reach * reach;
  const float shadowReach = std::sqrt(m_CurrentFrameShadowDistanceSqr) + kChunkMargin;
  // With shadows off the limit is -1, which no squared distance can meet, so chunks out of view
  // are skipped instead of being kept for shadows.
  const float shadowReach2 = shadows ? shadowReach * shadowReach : -1.f;
  bool any = false;
  for (size_t c = 0; c < index.m_Chunks.size(); ++c) {
    const TreeChunk& chunk = index.m_Chunks[c];
    std::uint8_t v = kChunkTestAll;
    std::int8_t level = -1;
    if (!std::isnan(chunk.m_Bounds.extents.x)) {
      // The nearest and the farthest a tree of the chunk can be (its position lies in the
      // positions' box): rounding keeps each tree's own squared distance between the two, as the
      // differences, squares and sums that give them grow with the exact values.
      const Vector3 lo = chunk.m_PositionMin, hi = chunk.m_PositionMax;
      // Clamping the camera into the positions' box gives the nearest point of it; a camera inside
      // the box gives distance 0. The box of positions is used and not the trees' bounds, because
      // each tree's own distance is measured from its position.
      const Vector3 nearest{std::clamp(cam.x, lo.x, hi.x), std::clamp(cam.y, lo.y, hi.y),
                            std::clamp(cam.z, lo.z, hi.z)};
      auto farther = [](float a, float b, float from) { return std::fabs(a - from) >= std::fabs(b - from) ? a : b; };
      const Vector3 farthest{farther(lo.x, hi.x, cam.x), farther(lo.y, hi.y, cam.y), farther(lo.z, hi.z, cam.z)};
      const float d2 = SqrDistance(nearest, cam), far2 = SqrDistance(farthest, cam);
      const std::uint8_t away = d2 <= shadowReach2 ? kChunkShadow : kChunkSkip;
      // Too far away even with the margin, or in a cell walked for shadows only: none of its trees
      // can be visible, so the frustum need not be tested.
      if (shadowOnly || d2 > reach2) {
        v = away;
      } else {
        unsigned straddled = 0;
        if (!BoxSide(m_CameraPlanes, chunk.m_Bounds, kChunkMargin, straddled))
          v = away;
        else
          v = straddled == 0 && far2 <= max2 ? kChunkDrawn : static_cast<std::uint8_t>(kChunkTest | (straddled << 2));
      }
      // One level for the whole chunk when its nearest and farthest tree fall in the same one.
      if (v != kChunkSkip) {
        // The level is shared only if no end lies between the nearest and the farthest distance.
        // With ends 20, 50 and 100, distances 25 to 40 both give level 1. For 15 to 30 the first
        // end is passed on the way, so the level stays -1 and each tree finds its own.
        const float near = std::sqrt(d2), far = std::sqrt(far2);
        int first = 0;
        while (first < lodCount && !(ends[first] > near)) ++first;
        // Past every end, every tree takes the last level; else the farthest must be short of
        // the end of the nearest's level.
        if (first == lodCount)
          level = static_cast<std::int8_t>(lodCount - 1);
        else if (ends[first] > far)
          level = static_cast<std::int8_t>(first);
      }
    }
    index.m_Verdict[c] = v;
    index.m_Level[c] = level;
    any |= v != kChunkSkip;
  }
  m_DrawStats.m_TreeChunksTested += static_cast<std::int32_t>(index.m_Chunks.size());
  return any;
}

// Draws one batch of trees of a single level, once for each submesh. The level's distances are
// written into the type's block first, because that block is shared by all its levels and still
// holds those of the previous batch.
void FoliageRenderer::IssueBatchLOD(const Matrix4x4* batch, int count, const FoliageTypeLODTree& lod,
                                    MaterialPropertyBlock& block, ShadowCastingMode shadow) {
  block.SetFloat(m_ShaderIDVerdisFoliageLOD, lod.m_EndDistance);
  block.SetFloat(m_ShaderIDVerdisFoliageLODSqr, lod.m_EndDistance * lod.m_EndDistance);
  ++m_DrawStats.m_TreeBatches;
  const int subMeshes = lod.m_Mesh ? lod.m_Mesh->subMeshCount() : 0;
  // A submesh needs a material to be drawn, so the smaller count decides: 3 submeshes with 2
  // materials give 2 draws. A level without a mesh gives none.
  const int drawable = std::min(subMeshes, static_cast<int>(lod.m_Materials.size()));
  if (m_Settings.m_DrawInstanced) {
    for (int i = 0; i < drawable; ++i) {
      // Only the submission depends on this setting. The counters below run either way, so the
      // statistics can be read without drawing.
      if (m_Settings.m_SubmitDraws)
        Graphics::DrawMeshInstanced(lod.m_Mesh, i, lod.m_Materials[static_cast<size_t>(i)],
                                    std::span<const Matrix4x4>(batch, static_cast<size_t>(count)), &block, shadow, true,
                                    m_CurrentFrameLayer, m_CurrentFrameCameraDraw);
      ++m_DrawStats.m_ProcessedDrawCalls;
      ++m_DrawStats.m_TreeDrawCalls;
    }
  } else {
    const LightProbeUsage probes = m_Settings.m_UseLightProbes ? LightProbeUsage::BlendProbes : LightProbeUsage::Off;
    for (int i = 0; i < drawable; ++i)
      for (int k = 0; k < count; ++k) {
        if (m_Settings.m_SubmitDraws)
          Graphics::DrawMesh(lod.m_Mesh, batch[k], lod.m_Materials[static_cast<size_t>(i)], m_CurrentFrameLayer,
                             m_CurrentFrameCameraDraw, i, &block, shadow, true, probes);
        ++m_DrawStats.m_ProcessedDrawCalls;
        ++m_DrawStats.m_TreeDrawCalls;
      }
  }
  m_DrawStats.m_ProcessedInstances += count;
}

void FoliageRenderer::ProcessGrass(FoliageCellDataRuntime& cell) {
  for (auto& pair : cell.m_FoliageDataSubdivided) {
    FoliageCellSubdividedDataRuntime& sub = pair.Value;
    const float d2 = sub.m_Bounds.SqrDistance(m_CurrentFrameCameraPosition);
    // The same two tests as for the whole cell, now on its smaller parts, so that a large cell at
    // the edge of view does not submit all its grass.
    if (d2 <= m_MaxDistanceGrassSqr && BoxInPlanes(m_CameraPlanes, sub.m_Bounds)) {
      ProcessSubdivided(cell, sub, d2);
      ++m_DrawStats.m_ProcessedCellsSubdiv;
    }
  }
}

void FoliageRenderer::ProcessSubdivided(FoliageCellDataRuntime& cell, FoliageCellSubdividedDataRuntime& sub, float d2) {
  for (auto& pair : sub.m_TypeHashLocationsRuntime) {
    FoliageType* type = FindType(pair.Key);
    if (!type || !type->IsGrassType()) continue;
    const float max = type->m_RenderInfo.m_MaxDistance;
    // Each type has its own limit, which can be shorter than the shared grass limit tested before.
    // With d2 = 900 a type reaching 25 m is left out, as 625 is less, while one reaching 40 m is
    // drawn.
    if (max * max < d2) continue;
    const FoliageTypeLODGrass& grass = type->m_RuntimeData.m_LODDataGrass;
    // Checked before either drawing path, so DrawIndirect can use the mesh and its first submesh
    // without asking again.
    if (!grass.m_Mesh || !grass.m_Material || grass.m_Mesh->subMeshCount() == 0) continue;
    MaterialPropertyBlock& block = type->m_RuntimeData.m_TypeMPB;
    block.SetFloat(m_ShaderIDVerdisFoliageDistance, max);
    block.SetFloat(m_ShaderIDVerdisFoliageDistanceSqr, max * max);
    if (type->m_EnableBend) {
      block.SetFloat(m_ShaderIDVerdisBendDistance, type->m_BendDistance);
      block.SetFloat(m_ShaderIDVerdisBendScale, type->m_BendPower);
      block.SetVector(m_ShaderIDVerdisBendPosition,
                      {m_CurrentFrameBendPosition.x, m_CurrentFrameBendPosition.y, m_CurrentFrameBendPosition.z, 0});
    }
    const ShadowCastingMode cast = type->m_RenderInfo.m_CastShadow ? ShadowCastingMode::On : ShadowCastingMode::Off;
    // The indirect path needs both the type's consent and the frame's; otherwise the stored
    // batches are drawn directly.
    if (!type->RenderIndirect() || !m_CurrentFrameAllowIndirect) {
      for (const FoliageMatrixBatch& batch : pair.Value.m_EditTime) {
        const size_t n = std::min(batch.size(), static_cast<size_t>(kBatch));
        // Density thins the grass by drawing only the front part of each batch. The result is
        // rounded down: density 0.5 on 7 blades draws 3, and a batch that comes to 0 is passed
        // over.
        const int count = static_cast<int>(m_CurrentFrameDensity * static_cast<float>(n));
        if (count <= 0) continue;
        if (m_Settings.m_SubmitDraws)
          Graphics::DrawMeshInstanced(grass.m_Mesh, 0, grass.m_Material,
                                      std::span<const Matrix4x4>(batch.data(), static_cast<size_t>(count)), &block,
                                      cast, true, m_CurrentFrameLayer, m_CurrentFrameCameraDraw);
        ++m_DrawStats.m_ProcessedDrawCalls;
        ++m_DrawStats.m_GrassDrawCalls;
        ++m_DrawStats.m_GrassBatches;
        m_DrawStats.m_GrassInstanced += count;
      }
    } else {
      DrawIndirect(cell, sub, pair.Key, pair.Value, *type, block);
    }
  }
}

void FoliageRenderer::DrawIndirect(FoliageCellDataRuntime& cell, FoliageCellSubdividedDataRuntime& sub,
                                   std::int32_t typeHash, const FoliageTuple<FoliageMatrixBatch>& batches,
                                   FoliageType& type, MaterialPropertyBlock& block) {
  const FoliageTypeLODGrass& grass = type.m_RuntimeData.m_LODDataGrass;
  // The cell's hash fills the upper half, the part's hash the lower half, and the type's hash is
  // added on top. With 2, 5 and a type hash of -1 the key is 0x200000004. The sum is done in
  // unsigned arithmetic, where wrapping around is defined.
  const std::int64_t key = static_cast<std::int64_t>(
      ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.m_Position.GetHashCode())) << 32) |
       static_cast<std::uint64_t>(static_cast<std::uint32_t>(sub.m_Position.GetHashCode()))) +
      static_cast<std::uint64_t>(static_cast<std::int64_t>(typeHash)));
  GPUBufferCellCachedData* cached = m_CachedGPUBufferData.Find(key);
  // On a miss all batches are joined into one list and uploaded, so the whole part can go out in a
  // single draw. Later frames reuse these buffers until the entry leaves the cache.
  if (!cached) {
    m_ConcatTemp.clear();
    for (const FoliageMatrixBatch& batch : batches.m_EditTime)
      m_ConcatTemp.insert(m_ConcatTemp.end(), batch.begin(), batch.end());
    // Nothing to draw and nothing worth caching, so no buffer of size zero is created.
    if (m_ConcatTemp.empty()) return;
    GPUBufferCellCachedData data;
    // The stride of 64 bytes is one matrix of 16 floats and must match what the shader reads for
    // each instance.
    data.m_BufferPositions =
        std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, static_cast<int>(m_ConcatTemp.size()), 64);
    data.m_BufferPositions->SetData(m_ConcatTemp);
    // One record of five 32-bit values, the same size as m_TempDrawArgs, which is written into it
    // below.
    data.m_BufferArguments = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::IndirectArguments, 1, 5 * 4);
    data.m_IndexCount = grass.m_Mesh->GetIndexCount(0);
    data.m_InstanceCount = static_cast<std::uint32_t>(m_ConcatTemp.size());
    cached = &m_CachedGPUBufferData.Add(key, std::move(data));
    ++m_DrawStats.m_IndirectCacheMisses;
  }
  block.SetBuffer(m_ShaderIDVerdisInstanceBuffer, cached->m_BufferPositions);
  m_TempDrawArgs[0] = cached->m_IndexCount;
  // Density only lowers the instance count; the position buffer keeps every instance. A change of
  // density therefore needs a new argument record but no new upload of matrices.
  m_TempDrawArgs[1] = static_cast<std::uint32_t>(m_CurrentFrameDensity * static_cast<float>(cached->m_InstanceCount));
  m_TempDrawArgs[2] = m_TempDrawArgs[3] = m_TempDrawArgs[4] = 0;
  // Only a changed count is uploaded again.
  if (cached->m_BufferArguments->Get<std::uint32_t>(1) != m_TempDrawArgs[1] ||
      cached->m_BufferArguments->Get<std::uint32_t>(0) != m_TempDrawArgs[0])
    cached->m_BufferArguments->SetBytes(m_TempDrawArgs, sizeof m_TempDrawArgs);
  if (m_Settings.m_SubmitDraws)
    Graphics::DrawMeshInstancedIndirect(grass.m_Mesh, 0, grass.m_Material, sub.m_Bounds, cached->m_BufferArguments, 0,
                                        &block, ShadowCastingMode::Off, true, m_CurrentFrameLayer,
                                        m_CurrentFrameCameraDraw, LightProbeUsage::BlendProbes);
  ++m_DrawStats.m_IndirectDrawCalls;
  m_DrawStats.m_GrassIndirect += m_TempDrawArgs[1];
}

// The cached GPU buffers are given up when the component is disabled, so they do not hold graphics
// memory while nothing is drawn.
void FoliageRenderer::OnDisable() { m_CachedGPUBufferData.Dispose(); }

}  // namespace Thornvale
