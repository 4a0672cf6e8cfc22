// The painter, the colliders and the type preparation in a small headless scene.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "foliage/foliage_colliders.h"
#include "foliage/foliage_data.h"
#include "foliage/foliage_data_serializer.h"
#include "foliage/foliage_painter.h"
#include "foliage/foliage_renderer.h"
#include "foliage/foliage_runtime_examples.h"
#include "platform/physics/collider.h"
#include "platform/render/lod_group.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

std::shared_ptr<Mesh> Box(const std::string& name) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices({{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 2, 0}, {-0.5f, 2, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

// A tree template: a trunk collider on the root and `levels` levels of detail, each one mesh.
TemplateRef TreeTemplate(int levels, bool collider = true) {
  return MakeTemplate("Test Tree", [levels, collider](GameObject& root) {
    if (collider) root.AddComponent<CapsuleCollider>()->SetRadius(0.3f);
    std::vector<LOD> lods;
    auto material = Material::Create("Verdis/WindTree_Master", "Bark");
    for (int i = 0; i < levels; ++i) {
      GameObject* level = root.scene()->CreateGameObject("LOD" + std::to_string(i), root.transform());
      level->AddComponent<MeshFilter>()->sharedMesh = Box("Level" + std::to_string(i));
      auto* r = level->AddComponent<MeshRenderer>();
      r->SetSharedMaterial(material);
      lods.push_back({0.5f / static_cast<float>(i + 1), 0, {r}});
    }
    if (levels > 0) root.AddComponent<LODGroup>()->SetLODs(std::move(lods));
  });
}

class FoliageSceneTest : public Testing::EngineTest {
 protected:
  FoliageSceneTest() {
    GameObject* go = Create("Foliage");
    renderer = go->AddComponent<FoliageRenderer>();
    colliders = go->AddComponent<FoliageColliders>();
    watched = Create("Watcher")->transform();
    colliders->m_Settings.m_WatchedTransform = watched;
    painter = go->AddComponent<FoliagePainter>();
    painter->m_FoliageDataSaveName = "missing-test-file";
    tree = std::make_shared<FoliageType>();
    tree->m_Hash = 11;
    tree->m_Name = "Pine";
    tree->SetType(EFoliageType::OTHER_TREE);
    tree->m_Prefab = TreeTemplate(2);
    tree->m_RenderInfo.m_MaxDistance = 300;
    tree->m_EnableCollision = true;
    grass = std::make_shared<FoliageType>();
    grass->m_Hash = 22;
    grass->m_Name = "Grass";
    grass->SetType(EFoliageType::OTHER_GRASS);
    grass->m_RenderInfo.m_MaxDistance = 100;
    painter->m_FoliageTypes = {tree, grass};
    painter->SetData(std::make_unique<FoliageDataRuntime>());
    FoliageTypeUtilities::BuildDataPartialEditTime(*painter, *tree);
  }

  FoliageInstance At(Vector3 p) {
    FoliageInstance i;
    i.m_Position = p;
    return i;
  }
  // Moves the watcher and lets the colliders see it.
  void MoveTo(Vector3 p) {
    watched->SetPosition(p);
    Step();
  }

  FoliageRenderer* renderer = nullptr;
  FoliageColliders* colliders = nullptr;
  FoliagePainter* painter = nullptr;
  Transform* watched = nullptr;
  std::shared_ptr<FoliageType> tree, grass;
};

TEST_F(FoliageSceneTest, TheTemplateGivesTheLevelsAndACappedLevelList) {
  ASSERT_EQ(tree->m_RuntimeData.m_LODDataTree.size(), 2u);
  EXPECT_EQ(tree->m_RuntimeData.m_LODDataTree[0].m_Mesh->name, "Level0");
  EXPECT_FLOAT_EQ(tree->m_RuntimeData.m_LODDataTree[0].m_EndDistance, 50);  // (1 - 0.5) · 300 / 3
  EXPECT_FLOAT_EQ(tree->m_RuntimeData.m_LODDataTree[1].m_EndDistance, 300);

  FoliageType many;
  many.m_Name = "Many";
  many.SetType(EFoliageType::OTHER_TREE);
  many.m_Prefab = TreeTemplate(8);
  FoliageTypeUtilities::BuildDataPartialEditTime(*painter, many);
  EXPECT_EQ(many.m_RuntimeData.m_LODDataTree.size(), 6u);
  EXPECT_TRUE(log.Contains("Foliage type: [Many] has more levels of detail than can be drawn; only the first 6 are used!",
                           LogLevel::Warning));

  FoliageType bare;
  bare.SetType(EFoliageType::OTHER_TREE);
  bare.m_Prefab = TreeTemplate(0);
  FoliageTypeUtilities::BuildDataPartialEditTime(*painter, bare);
  EXPECT_TRUE(log.Contains("Detected tree: Test Tree without a lod group. Are you sure that you require a tree for this?",
                           LogLevel::Warning));
}

TEST_F(FoliageSceneTest, ThePainterAddsAndRemovesTreesAndRefusesWhatIsNotATree) {
  Step();  // the painter starts: the renderer and colliders get the data
  const Guid id = painter->AddFoliageInstanceRuntime(11, At({3, 0, 4}));
  ASSERT_FALSE(id.IsEmpty());
  FoliageDataRuntime& data = *painter->data();
  auto& cell = data.m_FoliageData.at(FoliageCell::MakeHash(Vector3{3, 0, 4}));
  ASSERT_EQ(cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime.size(), 1u);
  const FoliageInstance& added = cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime[0];
  EXPECT_EQ(added.m_Matrix.GetPosition(), (Vector3{3, 0, 4}));
  EXPECT_GT(added.m_Bounds.extents.y, 0.5f) << "bounds come from the template";

  EXPECT_TRUE(painter->AddFoliageInstanceRuntime(17, At({0, 0, 0})).IsEmpty());
  EXPECT_TRUE(log.Contains("Cannot add foliage instance for hash: 17", LogLevel::Error));
  EXPECT_TRUE(painter->AddFoliageInstanceRuntime(22, At({0, 0, 0})).IsEmpty());
  EXPECT_TRUE(log.Contains("Can only add foliage instance for tree types! Type: Grass is not a tree!", LogLevel::Error));

  painter->GetRuntime().RemoveFoliageInstance(11, id, Vector3{3, 0, 4});
  EXPECT_TRUE(cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime.empty());
}

// Both ways of loading the scene's file: read here with the grass left for the worker, or read
// on the worker too and taken in by the first data().
TEST_F(FoliageSceneTest, TheFilesTreesAreThereAtOnceAndItsGrassArrivesAtTheSameFrameEveryRun) {
  namespace fs = std::filesystem;
  for (const bool onWorker : {false, true}) {
    SCOPED_TRACE(onWorker ? "read on the worker" : "read here");
    const fs::path folder = fs::temp_directory_path() / ("thornvale-painter-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    FoliageData file;
    for (int i = 0; i < 3; ++i) {
      FoliageInstance pine = At({i * 10.f, 0, 5});
      pine.m_UniqueId = Guid::NewGuid();
      file.AddInstance(11, pine, false);
    }
    for (int i = 0; i < 2500; ++i) file.AddInstance(22, At({i * 0.01f, 0, 2}), true);
    ASSERT_TRUE(FoliageDataSerializer::SaveToPath((folder / "grass-later").string(), file));
    FoliageDataSerializer::SetStreamingAssetsPath(folder.string());
    painter->m_FoliageDataSaveName = "grass-later";
    int taken = 0;
    std::int64_t treesWhenTaken = -1;
    painter->m_OnFileTaken = [&] {
      ++taken;
      treesWhenTaken = painter->data()->TreeCount();
    };
    log.Clear();
    if (onWorker) {
      painter->LoadFromFileOnWorker();
      EXPECT_EQ(taken, 0) << "nothing waits for the worker until the data is asked for";
      ASSERT_EQ(painter->data()->TreeCount(), 3);
      EXPECT_EQ(taken, 1);
      EXPECT_EQ(treesWhenTaken, 3) << "the hook sees the file's trees";
      EXPECT_TRUE(log.Contains("Reading file with identifier: 6216465313845693513 and version: 1"))
          << "the worker's read is logged here, as a read here is";
    } else {
      painter->LoadFromFile(true, true);
      ASSERT_EQ(painter->data()->TreeCount(), 3);
    }
    FoliageDataSerializer::SetStreamingAssetsPath({});
    fs::remove_all(folder);  // the painter reads from its mapping of the file
    // However soon the worker is done, the grass waits for its frame.
    for (int ms = 0; ms < 5000 && !painter->GrassBaked(); ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(painter->GrassBaked());

    // Frames of 0.02 s: the grass is due once 0.15 s have passed since the first, at the ninth.
    constexpr int kArrival = 8;
    for (int frame = 0; frame < kArrival; ++frame) {
      Step(1, 0.02f);
      ASSERT_EQ(painter->data()->TreeCount(), 3) << frame;
      ASSERT_EQ(painter->data()->GrassCount(), 0) << "frame " << frame << " has no grass yet, however quick the bake";
      ASSERT_TRUE(painter->GrassPending());
    }
    Step(1, 0.02f);
    EXPECT_FALSE(painter->GrassPending());
    EXPECT_EQ(painter->data()->GrassCount(), 2500) << "taken in at frame " << kArrival;
    EXPECT_EQ(taken, onWorker ? 1 : 0) << "the hook is for a read on the worker, and is called once";
    painter->m_OnFileTaken = nullptr;
  }
}

// A damaged or missing file read on the worker ends as one read here does: the error in the log
// (from this thread), an empty container, no grass to wait for; and the scene still starts.
TEST_F(FoliageSceneTest, AFileThatCannotBeReadOnTheWorkerIsLoggedAndTheSceneStartsWithoutFoliage) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("thornvale-painter-bad-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  FoliageData file;
  FoliageInstance pine = At({0, 0, 5});
  pine.m_UniqueId = Guid::NewGuid();
  file.AddInstance(11, pine, false);
  ASSERT_TRUE(FoliageDataSerializer::SaveToPath((folder / "cut").string(), file));
  fs::resize_file(folder / "cut", fs::file_size(folder / "cut") - 5);
  FoliageDataSerializer::SetStreamingAssetsPath(folder.string());
  struct Case {
    const char* name;
    const char* expected;
    LogLevel level;
  };
  for (const Case& c : {Case{"cut",
                             "Foliage data is damaged: 1 trees do not fit in the 80 bytes left (at byte 109); the "
                             "scene starts without foliage",
                             LogLevel::Error},
                        Case{"not-there", "Warning, no grass file data exists! Save the grass!", LogLevel::Warning}}) {
    SCOPED_TRACE(c.name);
    log.Clear();
    int taken = 0;
    painter->m_FoliageDataSaveName = c.name;
    painter->m_OnFileTaken = [&] { ++taken; };
    painter->LoadFromFileOnWorker();
    Step();  // Start or Update takes the file in
    EXPECT_EQ(taken, 1);
    ASSERT_NE(painter->data(), nullptr);
    EXPECT_TRUE(painter->data()->m_FoliageData.empty());
    EXPECT_FALSE(painter->GrassPending());
    EXPECT_TRUE(log.Contains(c.expected, c.level));
  }
  FoliageDataSerializer::SetStreamingAssetsPath({});
  fs::remove_all(folder);
}

TEST_F(FoliageSceneTest, PerTypeSettingsClampAndReportMissingTypes) {
  Step();
  painter->SetFoliageTypeMaxDistanceRuntime(22, 900);
  EXPECT_EQ(painter->GetFoliageTypeMaxDistanceRuntime(22), 500);
  painter->SetFoliageTypeMaxDistanceRuntime(22, -5);
  EXPECT_EQ(painter->GetFoliageTypeMaxDistanceRuntime(22), 0);
  EXPECT_EQ(painter->GetFoliageTypeMaxDistanceRuntime(99), -1);
  EXPECT_TRUE(log.Contains("Cannot get max distance for hash: 99", LogLevel::Error));
  // A tree's new distance moves its level ends and the renderer's walk.
  painter->SetFoliageTypeMaxDistanceRuntime(11, 600);
  EXPECT_FLOAT_EQ(tree->m_RuntimeData.m_LODDataTree[1].m_EndDistance, 600);
  EXPECT_EQ(renderer->cellNeighborCount(), 6);

  log.Clear();
  painter->SetFoliageTypeHueRuntime(11, {0.1f, 0.2f, 0.3f, 1});
  EXPECT_TRUE(log.Contains("Neighbor cell count: 6"));
  log.Clear();
  painter->SetFoliageTypeHueRuntime(11, {0.1f, 0.2f, 0.3f, 1});
  EXPECT_FALSE(log.Contains("Neighbor cell count: 6")) << "the same hue refreshes nothing";
  EXPECT_EQ(painter->GetFoliageTypeColorRuntime(5), (Color{0, 0, 0, 1}));

  FoliagePainter named;
  named.m_SceneName = "Forest";
  EXPECT_EQ(named.GetFileSaveName(), "FoliageData_Forest");
}

TEST_F(FoliageSceneTest, TreesWithinReachGetPooledCollidersNamingTheirTree) {
  FoliageDataRuntime& data = *painter->data();
  for (float d : {7.f, 7.01f}) painter->AddFoliageInstanceRuntime(11, At({d, 0, 0}));
  Step();
  MoveTo({0, 0, 5});  // exactly the refresh distance from where it started: nothing yet
  EXPECT_EQ(colliders->issuedActiveColliders(), 0);
  EXPECT_EQ(colliders->cacheOf(11), nullptr);
  MoveTo({0, 0, 0});
  MoveTo({0, 0, 0.001f});  // back at the start: 5 units from the last placement, still nothing
  EXPECT_EQ(colliders->issuedActiveColliders(), 0);
  MoveTo({0, 0, 5.01f});
  MoveTo({0, 0, 0});       // 5.01 from the last position: placed, at the origin
  EXPECT_EQ(colliders->issuedActiveColliders(), 1) << "7 is in reach, 7.01 is not";
  ASSERT_NE(colliders->cacheOf(11), nullptr);
  EXPECT_EQ(colliders->cacheOf(11)->activeCount(), 1);
  GameObject* copy = colliders->cacheOf(11)->m_ActiveInstances[0].get();
  ASSERT_NE(copy, nullptr);
  auto* named = copy->GetComponent<FoliageColliderData>();
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->m_FoliageType, 11);
  EXPECT_EQ(named->m_FoliageInstance.m_Position, (Vector3{7, 0, 0}));
  EXPECT_FALSE(named->m_FoliageInstance.m_UniqueId.IsEmpty());
  EXPECT_EQ(copy->transform()->position(), (Vector3{7, 0, 0}));
  Step();  // what is not a collider is gone from the copy
  EXPECT_EQ(copy->GetComponentInChildren<MeshRenderer>(true), nullptr);
  EXPECT_NE(copy->GetComponent<Collider>(), nullptr);

  // Nine in reach: the pool grows in threes to nine; then four in reach use four of them.
  for (int i = 0; i < 8; ++i) painter->AddFoliageInstanceRuntime(11, At({20 + i * 0.5f, 0, 0}));
  MoveTo({22, 0, 0});
  EXPECT_EQ(colliders->issuedActiveColliders(), 8 + 0);
  painter->AddFoliageInstanceRuntime(11, At({23, 0, 1}));
  MoveTo({0, 0, 0});
  MoveTo({22.5f, 0, 0});
  EXPECT_EQ(colliders->issuedActiveColliders(), 9);
  EXPECT_EQ(colliders->cacheOf(11)->activeCount() + colliders->cacheOf(11)->inactiveCount(), 9);
  for (int i = 0; i < 6; ++i) {  // leaves 22.5, 23, 23.5 and the one off the row
    auto& cell = data.m_FoliageData.at(FoliageCell::MakeHash(Vector3{20, 0, 0}));
    cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime.erase(cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime.begin() + 1);
  }
  MoveTo({0, 0, 0});
  MoveTo({22.5f, 0, 0});
  EXPECT_EQ(colliders->cacheOf(11)->activeCount(), 4);
  EXPECT_EQ(colliders->cacheOf(11)->inactiveCount(), 5);
}

TEST_F(FoliageSceneTest, ACollisionTypeWithoutAColliderGetsNoCopies) {
  tree->m_Prefab = TreeTemplate(1, false);
  painter->AddFoliageInstanceRuntime(11, At({2, 0, 0}));
  Step();
  MoveTo({0, 0, 6});
  MoveTo({0, 0, 0});
  EXPECT_EQ(colliders->issuedActiveColliders(), 0);
  EXPECT_EQ(colliders->cacheOf(11), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The example scripts: a tree is planted where the adder looks, and the remover takes out the
// tree whose collider it looks at.
TEST_F(FoliageSceneTest, TheExampleScriptsPlantAndRemoveTreesWhereTheyLook) {
  GameObject* ground = Create("Ground");
  ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  ground->transform()->SetPosition({0, -0.5f, 0});
  auto* adder = Create("Adder")->AddComponent<FoliageTreeAdderExample>();
  adder->m_Painter = painter;
  adder->transform()->SetPositionAndRotation({3, 5, 0}, Quaternion::Euler(90, 0, 0));  // looking down
  Step();
  const Guid planted = adder->AddAhead();
  ASSERT_FALSE(planted.IsEmpty());
  ASSERT_EQ(painter->data()->TreeCount(), 1);
  for (const auto& [hash, cell] : painter->data()->m_FoliageData) {
    const FoliageInstance& tree = cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime[0];
    EXPECT_EQ(tree.m_UniqueId, planted);
    EXPECT_NEAR(tree.m_Position.x, 3, 1e-3f);
    EXPECT_NEAR(tree.m_Position.y, 0, 1e-3f) << "on the ground it looked at";
  }

  // The watcher walks up to it: the tree gets its collider, which the remover looks at.
  MoveTo({0, 0, 6});
  MoveTo({0, 0, 0});
  ASSERT_EQ(colliders->issuedActiveColliders(), 1);
  auto* remover = Create("Remover")->AddComponent<FoliageTreeRemoverExample>();
  remover->m_Painter = painter;
  remover->transform()->SetPositionAndRotation({3, 1, -4}, Quaternion::identity());  // looking north at it
  Step();
  EXPECT_TRUE(remover->RemoveAhead());
  EXPECT_EQ(painter->data()->TreeCount(), 0);
}

}  // namespace
}  // namespace Thornvale
