#pragma once
// Draws every foliage instance of the runtime data each frame without a scene object per
// instance: walks the cells around the culling camera, culls cells, sub-cells and trees against
// the frustum and the types' distances, picks a level of detail per tree and gathers matrices
// into batches of at most 1000 for instanced draws. Grass of types that ask for it lives in GPU
// buffers drawn with one indirect call per sub-cell and type. Trees just behind the view still
// cast their shadows up to a correction distance.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foliage/foliage_cache.h"
#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_type.h"
#include "platform/math/geometry.h"
#include "platform/render/graphics_buffer.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Camera;
class FoliagePainter;
class Transform;

struct FoliageRenderSettings {
  bool m_DrawInstanced = true;
  bool m_UseLightProbes = true;
  bool m_AllowDrawInstancedIndirect = true;
  float m_GrassDensity = 1.f;  // fraction of each grass batch drawn; read as 0 to 1
  Ref<Transform> m_WindTransform;
  Ref<Transform> m_BendTransform;
  Ref<Camera> m_UsedCameraCulling;
  Ref<Camera> m_UsedCameraDrawing;  // none: every camera
  std::string m_UsedLayer = "Default";
  bool m_ApplyShadowPoppingCorrection = true;
  float m_ShadowPoppingCorrection = 40.f;
  // Off: the walk culls, picks levels and fills batches but hands nothing to the graphics queue
  // (measuring the walk alone).
  bool m_SubmitDraws = true;
  // Off: every tree is tested on its own, as the chunks of trees must agree with.
  bool m_CullTreeChunks = true;
};

struct FoliageRendererStats {
  std::int32_t m_ProcessedCells = 0;
  std::int32_t m_ProcessedInstances = 0;
  std::int32_t m_ProcessedDrawCalls = 0;
  std::int32_t m_ProcessedCellsSubdiv = 0;
  // Per path, for the debug overlay and the benchmarks.
  std::int64_t m_TreesTested = 0;       // tree instances not passed over with their chunk
  std::int32_t m_TreeChunksTested = 0;  // chunks of trees tested against the distances and the view
  std::int64_t m_TreesDrawn = 0;        // matrices written into normal batches
  std::int64_t m_TreesShadowOnly = 0;   // matrices written into shadow-only batches
  std::int32_t m_TreeBatches = 0;
  std::int32_t m_TreeDrawCalls = 0;
  std::int64_t m_GrassInstanced = 0;  // grass instances in instanced draws
  std::int32_t m_GrassBatches = 0;
  std::int32_t m_GrassDrawCalls = 0;
  std::int64_t m_GrassIndirect = 0;  // grass instances in indirect draws
  std::int32_t m_IndirectDrawCalls = 0;
  std::int32_t m_IndirectCacheEntries = 0;
  std::int32_t m_IndirectCacheMisses = 0;

  void Reset() { *this = {}; }
};

// The GPU copy of one sub-cell's grass of one type.
struct GPUBufferCellCachedData {
  std::shared_ptr<GraphicsBuffer> m_BufferPositions;  // N matrices, 64 bytes each
  std::shared_ptr<GraphicsBuffer> m_BufferArguments;  // one block of five 32-bit values
  std::uint32_t m_IndexCount = 0;
  std::uint32_t m_InstanceCount = 0;

  void Dispose();
};

class FoliageRenderer : public Component {
 public:
  static constexpr int kMaxLods = FoliageGlobals::RENDER_MAX_LOD_COUNT;
  static constexpr int kBatch = FoliageGlobals::RENDER_BATCH_SIZE;

  FoliageRenderSettings m_Settings;

  FoliageRenderer();
  ~FoliageRenderer() override;

  // Keeps the data, prepares each type's run-time data (wind objects under the wind transform)
  // and indexes the types.
  void InitRenderer(FoliagePainter* painter, FoliageDataRuntime* dataToRender,
                    const std::vector<std::shared_ptr<FoliageType>>& foliageTypes);
  void UpdateFoliageTypes(const std::vector<std::shared_ptr<FoliageType>>& foliageTypes);

  // One frame's walk from a culling matrix (projection × world-to-camera) and camera position;
  // what LateUpdate does with the culling camera, and what the benchmarks call directly.
  void RenderFrame(const Matrix4x4& worldToClip, Vector3 cameraPosition);

  const FoliageRendererStats& stats() const { return m_DrawStats; }
  int cellNeighborCount() const { return m_CellNeighborCount; }
  float maxDistanceTree() const { return m_MaxDistanceTree; }
  float maxDistanceGrass() const { return m_MaxDistanceGrass; }
  int cachedGpuBuffers() const { return m_CachedGPUBufferData.Count(); }
  // The level of `lods` drawn at `distance`: the first whose end lies beyond it, else the last;
  // -1 when there is no level.
  static int GetCurrentLOD(const std::vector<FoliageTypeLODTree>& lods, float distance);

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void VisitCell(std::int32_t hash);
  void ProcessTrees(FoliageCellDataRuntime& cell, bool shadowOnly);
  void ProcessGrass(FoliageCellDataRuntime& cell);
  void ProcessSubdivided(FoliageCellDataRuntime& cell, FoliageCellSubdividedDataRuntime& sub, float d2);
  void IssueBatchLOD(const Matrix4x4* batch, int count, const FoliageTypeLODTree& lod, MaterialPropertyBlock& block,
                     ShadowCastingMode shadow);
  void DrawIndirect(FoliageCellDataRuntime& cell, FoliageCellSubdividedDataRuntime& sub, std::int32_t typeHash,
                    const FoliageTuple<FoliageMatrixBatch>& batches, FoliageType& type, MaterialPropertyBlock& block);
  FoliageType* FindType(std::int32_t hash) const;
  // The box of cell coordinates that hold data, kept for as long as the number of cells stays.
  void UpdateCellRange();

  // The trees of one type in one cell, sorted into square chunks of the ground (the instances
  // keep their order), so that a chunk wholly out of reach or out of view is passed over and one
  // wholly in view spares its trees the box test. Built when first walked and again when the data
  // changed.
  struct TreeChunk {
    Bounds m_Bounds{};                         // over the trees' boxes
    Vector3 m_PositionMin{}, m_PositionMax{};  // over the trees' positions
  };
  struct TreeChunkIndex {
    const FoliageInstance* m_Instances = nullptr;  // what it was built for
    size_t m_Count = 0;
    std::vector<std::uint8_t> m_ChunkOf;  // chunk of every instance
    std::vector<TreeChunk> m_Chunks;
    std::vector<std::uint8_t> m_Verdict;  // this walk's verdict per chunk
    std::vector<std::int8_t> m_Level;     // and the level all its trees are drawn at; -1: each its own
  };
  TreeChunkIndex& TreeChunks(const std::vector<FoliageInstance>& instances);
  // Decides each chunk of `index` for this frame's view; false when no tree of it can be drawn.
  // `ends` are the end distances of the type's `lodCount` levels.
  bool JudgeTreeChunks(TreeChunkIndex& index, float maxDistance, bool shadowOnly, bool shadows, const float* ends,
                       int lodCount);

  FoliageDataRuntime* m_FoliageData = nullptr;
  std::unordered_map<std::int32_t, FoliageType*> m_FoliageTypes;
  std::vector<FoliageType*> m_FoliageTypesArray;
  float m_MaxDistanceGrass = 0, m_MaxDistanceGrassSqr = 0;
  float m_MaxDistanceTree = 0, m_MaxDistanceTreeSqr = 0;
  float m_MaxDistanceAll = 0, m_MaxDistanceAllSqr = 0;
  int m_CellNeighborCount = 0;
  int m_ShaderIDVerdisFoliageDistance, m_ShaderIDVerdisFoliageDistanceSqr, m_ShaderIDVerdisFoliageLOD,
      m_ShaderIDVerdisFoliageLODSqr, m_ShaderIDVerdisInstanceBuffer, m_ShaderIDVerdisBendPosition,
      m_ShaderIDVerdisBendDistance, m_ShaderIDVerdisBendScale;
  std::array<Plane, 6> m_CameraPlanes{};
  FoliageCell currentCell;
  FoliageRendererStats m_DrawStats;
  Camera* m_CurrentFrameCameraDraw = nullptr;
  Vector3 m_CurrentFrameCameraPosition;
  int m_CurrentFrameLayer = 0;
  bool m_CurrentFrameAllowIndirect = true;
  Vector3 m_CurrentFrameBendPosition;
  bool m_CurrentFrameShadowCorrection = true;
  float m_CurrentFrameShadowDistanceSqr = 0;
  float m_CurrentFrameDensity = 1;
  int m_LayerNameCached = -1;
  std::string m_LayerName;
  // Batch buffers per level of detail, normal and shadow-only; the bottom rows are set once.
  std::vector<Matrix4x4> m_MtxLODTemp[kMaxLods], m_MtxLODTempShadow[kMaxLods];
  int m_MtxLODTempCount[kMaxLods] = {}, m_MtxLODTempShadowCount[kMaxLods] = {};
  FoliageDisposableCache<std::int64_t, GPUBufferCellCachedData> m_CachedGPUBufferData;
  std::uint32_t m_TempDrawArgs[5] = {};
  std::vector<Matrix4x4> m_ConcatTemp;  // grass of a sub-cell gathered for one upload
  FoliageCell m_CellMin, m_CellMax;
  size_t m_CellRangeCount = static_cast<size_t>(-1);
  std::unordered_map<const std::vector<FoliageInstance>*, TreeChunkIndex> m_TreeChunks;
  std::uint64_t m_TreeChunksRevision = 0;  // of the data the chunks were built from; 0: none
};

}  // namespace Thornvale
