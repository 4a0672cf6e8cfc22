// The gameplay world's generated foliage: where it grows and where it must not.
#include "game/content/foliage_world.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foliage/foliage_data.h"
#include "game/content/world_content.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

using Content::FoliageWorldSettings;
using Content::GameplayFoliageTypes;

// Generates one forest on first use and checks where its plants ended up; the tests share it and
// only read it. Generated also fills stats as a side effect, so a test has to call All or
// Generated before it reads stats. All flattens the map for one type over both the cells and their
// sub-cells, so a plant is found at whichever level it was stored. The results are held against
// the asked counts, the water height and the clearings, while the pine bounds test works from the
// tree template and needs no forest.
class FoliageWorldTest : public Testing::EngineTest {
 protected:
  // A smaller forest than the shipped one, placed by the same rules.
  static FoliageData& Generated() {
    static FoliageData data = [] {
      FoliageWorldSettings s;
      s.trees = 1500;
      s.grass = 60000;
      FoliageData d;
      stats = Content::GenerateGameplayFoliage(Content::WorldSettings{}, s, d);
      return d;
    }();
    return data;
  }
  static std::vector<FoliageInstance> All(std::int32_t type) {
    std::vector<FoliageInstance> out;
    for (auto& [key, cell] : Generated().m_FoliageData) {
      auto collect = [&](const FoliageTypeMap& types) {
        auto t = types.find(type);
        if (t == types.end()) return;
        for (const auto& [label, list] : t->second) out.insert(out.end(), list.begin(), list.end());
      };
      collect(cell.m_TypeHashLocationsEditor);
      for (const auto& [k, sub] : cell.m_FoliageDataSubdivided) collect(sub.m_TypeHashLocationsEditor);
    }
    return out;
  }
  static inline Content::FoliageWorldStats stats;
};

TEST_F(FoliageWorldTest, PlacesTheAskedCountsAsTreesAtCellLevelAndGrassInSubCells) {
  const auto trees = All(GameplayFoliageTypes::kPine);
  const auto grass = All(GameplayFoliageTypes::kGrass);
  EXPECT_EQ(static_cast<int>(trees.size()), 1500);
  EXPECT_EQ(stats.trees, 1500);
  // The grass may miss the asked 60000 by up to 2000, but stats must report exactly the number
  // stored.
  EXPECT_NEAR(static_cast<double>(grass.size()), 60000, 2000);
  EXPECT_EQ(static_cast<int>(grass.size()), stats.grass);
  for (const auto& [key, cell] : Generated().m_FoliageData) {
    EXPECT_FALSE(cell.m_TypeHashLocationsEditor.count(GameplayFoliageTypes::kGrass));
    for (const auto& [k, sub] : cell.m_FoliageDataSubdivided)
      EXPECT_FALSE(sub.m_TypeHashLocationsEditor.count(GameplayFoliageTypes::kPine));
  }
  // Every tree has an identity of its own and bounds around its trunk.
  std::vector<Guid> ids;
  for (const auto& t : trees) {
    ids.push_back(t.m_UniqueId);
    EXPECT_TRUE(t.m_Bounds.Contains(t.m_Position + Vector3{0, 1, 0}));
  }
  // Sorting brings equal ids next to each other, so a single pass finds any duplicate.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(FoliageWorldTest, NothingGrowsInTheLakeTheCampOrOnTheLevelsRoutes) {
  // The generated forest differs from these defaults only in its tree and grass counts.
  const Content::WorldSettings world;
  const FoliageWorldSettings s;
  // waterLevel is scaled by maxHeight to give a height that can be compared with m_Position.y.
  const float water = world.waterLevel * world.maxHeight;
  const Vector2 spawn{0, -20};
  const auto treeClear = Content::GameplayClearings(world, s, true);
  const auto grassClear = Content::GameplayClearings(world, s, false);
  // The tutorial's route runs from the start to its golden post 16 m north.
  EXPECT_TRUE(treeClear.Contains(spawn + Vector2{0, 10}));
  EXPECT_TRUE(grassClear.Contains(spawn + Vector2{0, 10}));
  // Three metres to the side of the route grass may grow again, so its clearing there is narrow.
  EXPECT_FALSE(grassClear.Contains(spawn + Vector2{3, 10}));
  for (const auto& t : All(GameplayFoliageTypes::kPine)) {
    const Vector2 p{t.m_Position.x, t.m_Position.z};
    EXPECT_GE(Vector2::Distance(p, spawn), 18) << p.x << ", " << p.y;
    EXPECT_FALSE(treeClear.Contains(p));
    EXPECT_GT(t.m_Position.y, water + 0.5f);
  }
  int nearCamp = 0;
  for (const auto& g : All(GameplayFoliageTypes::kGrass)) {
    const Vector2 p{g.m_Position.x, g.m_Position.z};
    EXPECT_GT(g.m_Position.y, water) << p.x << ", " << p.y;
    // ASSERT stops at the first blade found in a clearing; with some 60000 blades, EXPECT could
    // flood the output.
    ASSERT_FALSE(grassClear.Contains(p)) << p.x << ", " << p.y;
    if (Vector2::Distance(p, spawn) < 20) ++nearCamp;
  }
  EXPECT_GT(nearCamp, 0);  // a trodden camp, not a bald one
}

TEST_F(FoliageWorldTest, PineBoundsHoldEveryLevelOfTheTerrainsPine) {
  GameObject* pine = scene().Instantiate(*Content::TreeTemplate(Content::WorldSettings{}.seed), Vector3{});
  Bounds meshes;
  bool first = true;
  for (auto* filter : pine->GetComponentsInChildren<MeshFilter>(true)) {
    if (!filter->sharedMesh) continue;
    // The first mesh replaces the default box, which would otherwise add its own extent to the
    // union.
    if (first) meshes = filter->sharedMesh->bounds();
    meshes.Encapsulate(filter->sharedMesh->bounds());
    first = false;
  }
  ASSERT_FALSE(first);
  const Bounds b = Content::PineLocalBounds();
  // An axis-aligned box that holds both opposite corners of another holds all of it, so these two
  // checks are enough.
  EXPECT_TRUE(b.Contains(meshes.min())) << meshes.min().x << " " << meshes.min().y << " " << meshes.min().z;
  EXPECT_TRUE(b.Contains(meshes.max())) << meshes.max().x << " " << meshes.max().y << " " << meshes.max().z;
  // ... and not a great deal more, or whole cells would be drawn for nothing.
  EXPECT_LT(b.size().y, meshes.size().y * 1.2f);
  EXPECT_LT(b.size().x, meshes.size().x * 1.2f);
}

}  // namespace
}  // namespace Thornvale
