// The renderer's walk: distances, frustum, levels of detail, batches, shadow-only trees, grass
// density and the GPU buffers of indirect grass; and the type rules it relies on.
#include "foliage/foliage_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foliage/foliage_type.h"
#include "platform/log/log.h"
#include "platform/render/graphics_queue.h"

namespace Thornvale {
namespace {

// Two triangles make six indices, the number the indirect grass test reads back from the draw
// arguments.
std::shared_ptr<Mesh> Quad(const std::string& name) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices({{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}, {-0.5f, 1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// The levels split the maximum distance evenly, the last ending exactly at it: 300 with three
// levels gives 100, 200 and 300. Zero levels leaves the list empty, which one test relies on.
// Meshes are named by level so that a queued draw tells which level it came from.
std::shared_ptr<FoliageType> TreeType(std::int32_t hash, float maxDistance, int lods) {
  auto type = std::make_shared<FoliageType>();
  type->m_Hash = hash;
  type->m_Name = "Tree" + std::to_string(hash);
  type->SetType(EFoliageType::OTHER_TREE);
  type->m_RenderInfo.m_MaxDistance = maxDistance;
  auto material = Material::Create("Verdis/WindTree_Master", "Bark");
  for (int i = 0; i < lods; ++i)
    type->m_RuntimeData.m_LODDataTree.push_back({maxDistance * static_cast<float>(i + 1) / static_cast<float>(lods),
                                                 {material},
                                                 Quad("Lod" + std::to_string(i))});
  return type;
}

// Grass has a single material and mesh, with no levels. The kind is set before the render type,
// because SetType can change the render type.
std::shared_ptr<FoliageType> GrassType(std::int32_t hash, float maxDistance, bool indirect) {
  auto type = std::make_shared<FoliageType>();
  type->m_Hash = hash;
  type->m_Name = "Grass";
  type->SetType(EFoliageType::OTHER_GRASS);
  type->SetRenderType(indirect ? EFoliageRenderType::INSTANCED_INDIRECT : EFoliageRenderType::INSTANCED);
  type->m_RenderInfo.m_MaxDistance = maxDistance;
  type->m_RuntimeData.m_LODDataGrass = {Material::Create("Verdis/WindTree_Grass", "Blades"), Quad("Blades")};
  return type;
}

// The box is 1 by 2 by 1 and stands on the ground at the tree's position. A caller that moves the
// tree afterwards has to rebuild both the matrix and the box.
FoliageInstance Tree(Vector3 at) {
  FoliageInstance t;
  t.m_Position = at;
  t.BuildWorldMatrix();
  t.m_Bounds = Bounds(at + Vector3{0, 1, 0}, {1, 2, 1});
  t.m_UniqueId = Guid::NewGuid();
  return t;
}

void AddTrees(FoliageDataRuntime& data, std::int32_t type, const std::vector<Vector3>& at) {
  for (Vector3 p : at) data.AddFoliageInstance(type, Tree(p));
}

// One sub-cell with `count` grass matrices of one type, cut into batches of 1000.
void AddGrass(FoliageDataRuntime& data, std::int32_t type, Vector3 at, int count) {
  // The same point gives two keys: the flag chooses between the large cell and the subdivided one
  // inside it. Looking up the large cell creates it when absent, so a second call for the same
  // cell adds to it.
  const FoliageCell cellPos(at, false), subPos(at, true);
  FoliageCellDataRuntime& cell = data.m_FoliageData[cellPos.GetHashCode()];
  cell.m_Position = cellPos;
  cell.m_Bounds = cellPos.GetBounds();
  FoliageCellSubdividedDataRuntime sub;
  sub.m_Position = subPos;
  sub.m_Bounds = subPos.GetBoundsSubdivided();
  FoliageTuple<FoliageMatrixBatch> batches;
  // The last batch takes the remainder: 2500 becomes 1000, 1000 and 500. All matrices are equal,
  // since these tests count grass and don't look at where it stands.
  for (int i = 0; i < count; i += 1000) {
    FoliageMatrixBatch batch(static_cast<size_t>(std::min(1000, count - i)), Matrix4x4::Translate(at));
    batches.m_EditTime.push_back(std::move(batch));
  }
  sub.m_TypeHashLocationsRuntime.push_back({type, std::move(batches)});
  cell.m_FoliageDataSubdivided.push_back({subPos.GetHashCode(), std::move(sub)});
}

// The graphics queue is shared by the whole process, so it is emptied before and after each test.
// The data is declared before the renderer that points to it and is therefore destroyed after it.
class FoliageRendererTest : public ::testing::Test {
 protected:
  FoliageRendererTest() { GraphicsQueue::Get().Clear(); }
  ~FoliageRendererTest() override { GraphicsQueue::Get().Clear(); }

  // The renderer gets a pointer to the data, so trees and grass added after this call are still
  // seen by the next frame. Calling it again replaces the types.
  void Init(std::vector<std::shared_ptr<FoliageType>> types) {
    m_Types = std::move(types);
    renderer.InitRenderer(nullptr, &data, m_Types);
  }
  // A camera at `eye` looking along +Z with a 60° view out to 2000 units.
  void Frame(Vector3 eye = {}) {
    // Draws pile up in the queue until it is cleared; without this a second frame would be checked
    // together with the first.
    GraphicsQueue::Get().Clear();
    const Matrix4x4 clip = Matrix4x4::Perspective(60, 1.5f, 0.3f, 2000) * Matrix4x4::View(eye, Quaternion::identity());
    renderer.RenderFrame(clip, eye);
  }
  // Matrix counts in the order the draws were queued. Indirect draws are left out because their
  // instance count sits in the arguments buffer.
  std::vector<size_t> DrawSizes(ShadowCastingMode mode) const {
    std::vector<size_t> out;
    for (const QueuedDraw& d : GraphicsQueue::Get().draws)
      if (!d.indirect && d.shadows == mode) out.push_back(d.matrixCount);
    return out;
  }

  CaptureLogSink log;
  FoliageDataRuntime data;
  FoliageRenderer renderer;
  std::vector<std::shared_ptr<FoliageType>> m_Types;
};

// The largest distance over trees and grass counts, in cells of 100 units rounded up: 250 beats
// 180 and needs 3 cells, 1000 needs 10.
TEST_F(FoliageRendererTest, TheWalkSpansTheCellsOfTheLargestDistance) {
  Init({TreeType(1, 1000, 1)});
  EXPECT_EQ(renderer.cellNeighborCount(), 10);
  Init({TreeType(1, 180, 1), GrassType(2, 250, false)});
  EXPECT_EQ(renderer.cellNeighborCount(), 3);
  // A type's own 1500 is clamped for the walk only.
  Init({TreeType(1, 1500, 1)});
  EXPECT_EQ(renderer.maxDistanceTree(), 1000);
  EXPECT_TRUE(log.Contains("Neighbor cell count: 10"));
}

TEST_F(FoliageRendererTest, VisibleTreesOfOneLevelGoOutInBatchesOfAThousand) {
  Init({TreeType(1, 300, 1)});
  std::vector<Vector3> at;
  // Rows of 50 fill x from 1 to 10.8 and z from 20 to 66. At z = 20 the view reaches about 17
  // units to the side, so no tree is lost to the frustum and the counts depend on batching alone.
  for (int i = 0; i < 2345; ++i)
    at.push_back({static_cast<float>(i % 50) * 0.2f + 1, 0, 20 + static_cast<float>(i / 50)});
  AddTrees(data, 1, at);
  Frame();
  EXPECT_EQ(DrawSizes(ShadowCastingMode::On), (std::vector<size_t>{1000, 1000, 345}));
  EXPECT_EQ(renderer.stats().m_TreesTested, 2345);
  EXPECT_EQ(renderer.stats().m_TreesDrawn, 2345);
  EXPECT_EQ(renderer.stats().m_TreeBatches, 3);
}

TEST_F(FoliageRendererTest, DistanceFrustumAndShadowCorrectionDecideWhatIsDrawn) {
  Init({TreeType(1, 100, 1)});
  // In order: at the limit, just past it, and two behind the camera that bracket the shadow
  // correction distance between 30 and 41 units.
  AddTrees(data, 1, {{0, 0, 100}, {0, 0, 100.5f}, {0, 0, -30}, {0, 0, -41}});
  Frame();
  // The tree exactly at the type's distance is drawn, the one beyond is not; behind the camera,
  // the one within the correction distance only casts its shadow.
  EXPECT_EQ(renderer.stats().m_TreesDrawn, 1);
  EXPECT_EQ(renderer.stats().m_TreesShadowOnly, 1);
  EXPECT_EQ(DrawSizes(ShadowCastingMode::ShadowsOnly), (std::vector<size_t>{1}));

  // The type is changed without a new Init, and the next frame follows it: the tree behind the
  // camera is dropped, and the visible one goes out with shadows off.
  m_Types[0]->m_RenderInfo.m_CastShadow = false;
  Frame();
  EXPECT_EQ(renderer.stats().m_TreesShadowOnly, 0);
  EXPECT_TRUE(DrawSizes(ShadowCastingMode::Off).size() == 1);
}

TEST_F(FoliageRendererTest, EachTreeGoesToTheLevelWhoseEndLiesBeyondIt) {
  Init({TreeType(1, 300, 3)});  // levels end at 100, 200, 300
  AddTrees(data, 1, {{0, 0, 50}, {0, 0, 150}, {0, 0, 250}, {0, 0, 260}});
  Frame();
  std::vector<std::string> meshes;
  // Trees at 250 and 260 share the last level and so share one draw, "Lod2x2".
  for (const QueuedDraw& d : GraphicsQueue::Get().draws)
    meshes.push_back(d.mesh->name + "x" + std::to_string(d.matrixCount));
  EXPECT_EQ(meshes, (std::vector<std::string>{"Lod0x1", "Lod1x1", "Lod2x2"}));
}

// More levels than the batch buffers hold: the walk uses the first six and never writes past them.
TEST_F(FoliageRendererTest, LevelsBeyondSixAreNotDrawnInto) {
  Init({TreeType(1, 800, 8)});  // levels end every 100
  // By distance, 750 belongs to the eighth level (700 to 800) but is held at index 5. The far tree
  // is added first, yet Lod0 is queued first: draws follow the level, not the order of adding.
  AddTrees(data, 1, {{0, 0, 750}, {0, 0, 50}});
  Frame();
  std::vector<std::string> meshes;
  for (const QueuedDraw& d : GraphicsQueue::Get().draws) meshes.push_back(d.mesh->name);
  EXPECT_EQ(meshes, (std::vector<std::string>{"Lod0", "Lod5"}));
  EXPECT_EQ(FoliageRenderer::GetCurrentLOD(m_Types[0]->m_RuntimeData.m_LODDataTree, 750), 5);
}

TEST_F(FoliageRendererTest, ATreeTypeWithoutLevelsIsSkipped) {
  Init({TreeType(1, 300, 0), TreeType(2, 300, 1)});
  AddTrees(data, 1, {{0, 0, 20}});
  AddTrees(data, 2, {{1, 0, 20}});
  Frame();
  // With no levels the lookup answers -1, which must not be used as an index. Type 1's tree is
  // neither drawn nor counted, and type 2 after it still is.
  EXPECT_EQ(FoliageRenderer::GetCurrentLOD({}, 10), -1);
  EXPECT_EQ(renderer.stats().m_TreesDrawn, 1);
  ASSERT_EQ(GraphicsQueue::Get().draws.size(), 1u);
  EXPECT_EQ(GraphicsQueue::Get().draws[0].mesh->name, "Lod0");
}

// Whole chunks of trees are passed over or spared the box test; what is drawn, in which batch
// and order, must be what testing every tree gives: from views all round a forest of odd boxes,
// trees at the cells' edges, one whose position is not a number, and after trees came and went.
TEST_F(FoliageRendererTest, ChunksOfTreesDrawWhatTestingEveryTreeDraws) {
  Init({TreeType(1, 150, 3), TreeType(2, 60, 2)});
  // A fixed seed repeats the same forest on every run. Unsigned arithmetic wraps by definition,
  // and the top 24 bits fit a float exactly, so the fraction runs from 0 to just under 1.
  std::uint32_t seed = 12345;
  auto next = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  std::vector<Guid> planted;
  auto plant = [&](int count) {
    for (int i = 0; i < count; ++i) {
      FoliageInstance t = Tree({next(-260, 260), next(-3, 3), next(-260, 260)});
      // Rounding to hundreds turns 137 into 100. The box and the matrix are made after this, so
      // they match the moved position.
      if (i % 7 == 0) t.m_Position.x = std::round(t.m_Position.x / 100) * 100;  // on a cell's edge
      t.m_Bounds = Bounds(t.m_Position + Vector3{0, 5, 0}, {next(0.5f, 14), next(2, 20), next(0.5f, 14)});
      t.BuildWorldMatrix();
      data.AddFoliageInstance(i % 3 == 0 ? 2 : 1, t);
      planted.push_back(t.m_UniqueId);
    }
  };
  plant(3000);
  // It isn't in the planted list, so it stays for the second comparison too. NaN never equals
  // itself: were this tree drawn, the two draw lists would differ even if both held it, so neither
  // walk may draw it.
  FoliageInstance odd = Tree({NAN, 0, 10});
  data.AddFoliageInstance(1, odd);

  // Mesh, shadow mode and the matrices' positions of every draw.
  using Draws = std::vector<std::tuple<std::string, ShadowCastingMode, std::vector<float>>>;
  auto draws = [&](Vector3 eye, Quaternion look, bool chunks) {
    GraphicsQueue::Get().Clear();
    renderer.m_Settings.m_CullTreeChunks = chunks;
    renderer.RenderFrame(Matrix4x4::Perspective(60, 1.5f, 0.3f, 2000) * Matrix4x4::View(eye, look), eye);
    Draws out;
    const GraphicsQueue& q = GraphicsQueue::Get();
    for (const QueuedDraw& d : q.draws) {
      std::vector<float> at;
      // All draws share one matrix array and own a slice of it. Elements 12 to 14 are the
      // translation of a column-major matrix, enough to tell which tree was drawn.
      for (size_t k = d.matrixOffset; k < d.matrixOffset + d.matrixCount; ++k)
        at.insert(at.end(), {q.matrices[k].m[12], q.matrices[k].m[13], q.matrices[k].m[14]});
      out.emplace_back(d.mesh->name, d.shadows, std::move(at));
    }
    return out;
  };
  std::int64_t tested = 0, drawn = 0, shadowOnly = 0;
  auto compare = [&](const char* when) {
    for (Vector3 eye : {Vector3{0, 2, 0}, Vector3{-180, 40, 75}, Vector3{100, 1, -100}, Vector3{250, 5, 250}})
      for (float yaw : {0.f, 45.f, 100.f, 200.f, 300.f})
        for (float pitch : {0.f, 35.f}) {
          const Quaternion look = Quaternion::Euler(pitch, yaw, 0);
          // The chunked walk must come second: the stats read below are those of the last frame,
          // and the bound on tested trees is about the chunked walk. Vector equality checks the
          // order of draws and matrices as well as their content.
          const Draws each = draws(eye, look, false);
          const Draws chunked = draws(eye, look, true);
          EXPECT_EQ(chunked, each) << when << ": from " << eye.x << "," << eye.y << "," << eye.z << " yaw " << yaw
                                   << " pitch " << pitch;
          tested += renderer.stats().m_TreesTested;
          drawn += renderer.stats().m_TreesDrawn;
          shadowOnly += renderer.stats().m_TreesShadowOnly;
        }
  };
  compare("at first");
  // The chunks cull: most trees of the walked cells are never looked at one by one.
  EXPECT_GT(drawn, 0);
  // Without visible and shadow-only trees the lists could match by being empty.
  EXPECT_GT(shadowOnly, 0);
  EXPECT_LT(tested, 3 * (drawn + shadowOnly));

  // This removes 600 of the 3000, and 400 new ones follow, so the chunks have to keep up with both
  // gaps and additions.
  for (size_t i = 0; i < planted.size(); i += 5) data.RemoveFoliageInstance(planted[i]);
  plant(400);
  compare("after trees came and went");
}

TEST_F(FoliageRendererTest, GrassDensityDrawsALeadingPartAndIsReadAsZeroToOne) {
  Init({GrassType(7, 100, false)});
  AddGrass(data, 7, {5, 0, 15}, 1000);
  // Density is a share of the batch, clamped first: 1.5 draws the same 1000 as 1, and -0.5 draws
  // none. It is read every frame, so no new Init is needed between cases.
  struct Case {
    float density;
    std::int64_t drawn;
  } cases[] = {{1, 1000}, {0.5f, 500}, {1.5f, 1000}, {-0.5f, 0}};
  for (const Case& c : cases) {
    renderer.m_Settings.m_GrassDensity = c.density;
    Frame();
    EXPECT_EQ(renderer.stats().m_GrassInstanced, c.drawn) << "density " << c.density;
    for (const QueuedDraw& d : GraphicsQueue::Get().draws) EXPECT_LE(d.matrixCount, 1000u);
  }
}

TEST_F(FoliageRendererTest, IndirectGrassIsUploadedOncePerSubCellAndReleasedWhenDisabled) {
  Init({GrassType(7, 200, true)});
  // Two sub-cells with negative hashes in two different cells.
  AddGrass(data, 7, {-5, 0, 30}, 2500);
  AddGrass(data, 7, {-105, 0, 130}, 10);
  renderer.m_Settings.m_GrassDensity = 0.5f;
  Frame();
  // One draw per sub-cell, not per batch: the 2500 blades come as three batches but go out in one
  // call. At half density the instance counts are 1250 and 5.
  EXPECT_EQ(renderer.stats().m_IndirectDrawCalls, 2);
  EXPECT_EQ(renderer.stats().m_IndirectCacheMisses, 2);
  EXPECT_EQ(renderer.cachedGpuBuffers(), 2);
  EXPECT_EQ(renderer.stats().m_GrassIndirect, 1250 + 5);
  for (const QueuedDraw& d : GraphicsQueue::Get().draws) {
    ASSERT_TRUE(d.indirect);
    // The arguments follow the usual indirect layout, with the index count of the mesh first and
    // the instance count second.
    const std::uint32_t count = d.arguments->Get<std::uint32_t>(1);
    EXPECT_TRUE(count == 1250 || count == 5) << count;
    EXPECT_EQ(d.arguments->Get<std::uint32_t>(0), 6u);
  }
  Frame();
  EXPECT_EQ(renderer.stats().m_IndirectCacheMisses, 0) << "the buffers are kept";
  // Disabling frees the buffers but leaves types and data in place, so the next frame can rebuild
  // both.
  renderer.OnDisable();
  EXPECT_EQ(renderer.cachedGpuBuffers(), 0);
  Frame();
  EXPECT_EQ(renderer.stats().m_IndirectCacheMisses, 2) << "and made again on demand";

  renderer.m_Settings.m_AllowDrawInstancedIndirect = false;
  Frame();
  EXPECT_EQ(renderer.stats().m_IndirectDrawCalls, 0);
  // Here density applies to each batch by itself, giving draws of 500, 500, 250 and 5, again 1255
  // in total.
  EXPECT_EQ(renderer.stats().m_GrassDrawCalls, 4);  // 1000, 1000, 500 and 10, each cut to half
}

TEST(FoliageTypeTest, ATreeKindCannotStayIndirect) {
  CaptureLogSink log;
  FoliageType type;
  type.SetType(EFoliageType::OTHER_GRASS);
  type.SetRenderType(EFoliageRenderType::INSTANCED_INDIRECT);
  // Setting a grass kind again must leave the indirect choice alone; the change to a tree kind
  // below is what drops it and logs the warning.
  type.SetType(EFoliageType::OTHER_GRASS);
  EXPECT_TRUE(type.RenderIndirect());
  type.SetType(EFoliageType::OTHER_TREE);
  EXPECT_FALSE(type.RenderIndirect());
  EXPECT_EQ(type.RenderType(), EFoliageRenderType::INSTANCED);
  EXPECT_TRUE(log.Contains(FoliageType::kRenderTypeChangedWarning, LogLevel::Warning));
  EXPECT_FALSE(type.IsGrassType());
  type.SetType(EFoliageType::SPEEDTREE_GRASS);
  EXPECT_TRUE(type.IsGrassType());
  EXPECT_TRUE(type.IsSpeedTreeType());
}

TEST(FoliageTypeTest, LevelEndsFollowTheTemplatesTransitionHeights) {
  std::vector<FoliageTypeLODTree> lods(3);
  std::vector<FoliagePrefabLOD> group{{0.6f, false}, {0.3f, false}, {0.1f, false}};
  // The expected ends fit (1 - height) times a third of the maximum distance: 0.4 * 100 = 40 and
  // 0.7 * 100 = 70. The last level ignores its height and takes the full 300, so no gap is left
  // before the type's limit.
  FoliageTypeUtilities::UpdateDistancesLOD(lods, &group, 300, 0, false);
  EXPECT_FLOAT_EQ(lods[0].m_EndDistance, 40);
  EXPECT_FLOAT_EQ(lods[1].m_EndDistance, 70);
  EXPECT_FLOAT_EQ(lods[2].m_EndDistance, 300);

  // A SpeedTree tree: two mesh levels and the billboard, which has no mesh level of its own.
  std::vector<FoliageTypeLODTree> two(2);
  std::vector<FoliagePrefabLOD> speed{{0.5f, false}, {0.25f, false}, {0.05f, true}};
  // Here a third of the maximum is 200, so height 0.5 ends at 100. The second mesh level is the
  // last one in the list and reaches 600, although the template still has a billboard entry after
  // it.
  FoliageTypeUtilities::UpdateDistancesLOD(two, &speed, 600, 0, true);
  EXPECT_FLOAT_EQ(two[0].m_EndDistance, 100);
  EXPECT_FLOAT_EQ(two[1].m_EndDistance, 600);

  std::vector<FoliageTypeLODTree> one(1);
  // Without a template there are no heights to go by, and the single level covers the whole
  // distance.
  FoliageTypeUtilities::UpdateDistancesLOD(one, nullptr, 250, 0, false);
  EXPECT_FLOAT_EQ(one[0].m_EndDistance, 250);
}

TEST(FoliageTypeTest, LocalBoxesTurnIntoWorldBoxes) {
  // The second argument is the full size, so the half sizes are 1, 1 and 2. Doubled and turned by
  // 90 degrees about Y, they become 4 on x and 2 on z; the centre's height doubles too, from 1 to
  // 2.
  const Bounds local(Vector3{0, 1, 0}, Vector3{2, 2, 4});
  const Bounds world =
      FoliageUtilities::LocalToWorld(local, Matrix4x4::TRS({10, 0, 5}, Quaternion::Euler(0, 90, 0), {2, 2, 2}));
  EXPECT_NEAR(world.center.x, 10, 1e-4f);
  EXPECT_NEAR(world.center.y, 2, 1e-4f);
  EXPECT_NEAR(world.extents.x, 4, 1e-4f);  // the long side turned onto x, scaled twice
  EXPECT_NEAR(world.extents.z, 2, 1e-4f);
}

// Pinned values catch a change of the algorithm that would still agree with itself. std::hash
// promises no particular value, so it couldn't stand in here; the result is a signed 32-bit number
// and may be negative.
TEST(FoliageTypeTest, StableTextHashesAreFixed) {
  EXPECT_EQ(FoliageUtilities::GetStableHashCode(""), 757602046);
  EXPECT_EQ(FoliageUtilities::GetStableHashCode("abc"), -320589142);
}

}  // namespace
}  // namespace Thornvale
