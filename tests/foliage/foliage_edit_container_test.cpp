// The edit-time container's authoring operations.
#include <gtest/gtest.h>

#include "foliage/foliage_data.h"
#include "platform/log/log.h"

namespace Thornvale {
namespace {

// Exercises how the edit-time container files, moves and deletes instances. The flag given to
// AddInstance picks the level: false puts a tree directly into its cell, true puts grass into a
// sub-cell inside it, and both levels group by type hash and then label. Removal works back up
// that nesting, dropping what has run empty and refitting the extended box of a cell that keeps
// trees. Instances come from At, each with a fresh guid.
FoliageInstance At(Vector3 p, Vector3 boundsSize = {1, 1, 1}) {
  FoliageInstance i;
  i.m_Position = p;
  // Centred on the position, so half the height counts upward: y 95 with height 30 reaches 110.
  i.m_Bounds = Bounds(p, boundsSize);
  i.m_UniqueId = Guid::NewGuid();
  return i;
}

TEST(FoliageEditContainerTest, GrassGoesIntoTheSubdividedCellOfItsLocalPosition) {
  FoliageData data;
  data.AddInstance(5, At({-0.5f, 0, 250}), true);
  const auto& cell = data.m_FoliageData.at(FoliageCell::MakeHash(-1, 0, 2));
  EXPECT_EQ(cell.m_Position, FoliageCell(-1, 0, 2));
  EXPECT_EQ(cell.m_BoundsExtended, cell.m_Bounds);  // grass never grows the cell
  ASSERT_EQ(cell.m_FoliageDataSubdivided.size(), 1u);
  // Sub-cells are indexed from the cell's corner, not the world origin: local (99.5, 0, 50) / 20
  // gives (4, 0, 2). The box stays in world space: -100 + 4 * 20 + 10 = -10 in x.
  const auto& sub = cell.m_FoliageDataSubdivided.at(FoliageCell::MakeHash(4, 0, 2));
  EXPECT_EQ(sub.m_Position, FoliageCell(4, 0, 2));
  EXPECT_EQ(sub.m_Bounds.center, (Vector3{-10, 10, 250}));
  EXPECT_EQ(sub.m_Bounds.size(), (Vector3{20, 20, 20}));
  EXPECT_EQ(sub.m_TypeHashLocationsEditor.at(5).at("Hand Painted").size(), 1u);
  EXPECT_TRUE(cell.m_TypeHashLocationsEditor.empty());
}

TEST(FoliageEditContainerTest, TreesGrowOnlyTheExtendedBoundsAndShrinkThemWhenRemoved) {
  FoliageData data;
  const FoliageInstance tall = At({50, 95, 50}, {4, 30, 4});
  data.AddInstance(1, At({10, 10, 10}), false);
  data.AddInstance(1, tall, false, "[TERRAIN]");
  // The small tree keeps this cell alive, so the reference survives the removal of the tall one.
  auto& cell = data.m_FoliageData.at(FoliageCell::MakeHash(0, 0, 0));
  EXPECT_EQ(cell.m_Bounds, FoliageCell(0, 0, 0).GetBounds());
  EXPECT_FLOAT_EQ(cell.m_BoundsExtended.max().y, 110);

  data.RemoveInstanceGuid(1, tall.m_Position, tall.m_UniqueId);
  // The box has to be refitted to the trees that remain, here one that lies inside the cell.
  EXPECT_EQ(cell.m_BoundsExtended, cell.m_Bounds);
  EXPECT_FALSE(cell.m_TypeHashLocationsEditor.at(1).count("[TERRAIN]"));
}

TEST(FoliageEditContainerTest, RemovingTheLastTreeByGuidDeletesTheCell) {
  FoliageData data;
  const FoliageInstance t = At({10, 10, 10});
  data.AddInstance(1, t, false);
  data.RemoveInstanceGuid(2, t.m_Position, t.m_UniqueId);  // another type: kept
  EXPECT_EQ(data.GetInstanceCount(), 1);
  // List, label, type and cell run empty together, so the whole chain goes.
  data.RemoveInstanceGuid(1, t.m_Position, t.m_UniqueId);
  EXPECT_TRUE(data.m_FoliageData.empty());
}

TEST(FoliageEditContainerTest, SphereRemovalIsStrictAndCrossesCells) {
  FoliageData data;
  data.AddInstance(1, At({99.9f, 5, 5}), false);
  data.AddInstance(1, At({100.1f, 5, 5}), false);
  data.AddInstance(2, At({100.1f, 5, 5}), false);
  for (float x : {99.8f, 100.2f, 103.f}) data.AddInstance(1, At({x, 5, 5}), true);
  EXPECT_FALSE(data.RemoveInstances(1, {100, 5, 5}, 0));
  // The flag selects trees or grass, and the count covers every type: three trees lie 0.1 away and
  // two grass 0.2 away, while the grass at 103 is outside.
  EXPECT_EQ(data.GetInstanceCountLocation({100, 5, 5}, 0.5f, false), 3);
  EXPECT_EQ(data.GetInstanceCountLocation({100, 5, 5}, 0.5f, true), 2);
  // Goes by type but covers both levels: two trees and two grass of type 1 are removed, the type 2
  // tree stays.
  EXPECT_TRUE(data.RemoveInstances(1, {100, 5, 5}, 0.5f));
  EXPECT_EQ(data.GetInstanceCount(1), 1);  // the grass at 103
  EXPECT_EQ(data.GetInstanceCount(2), 1);
  EXPECT_EQ(data.GetInstanceCount(), 2);
  // The cell at x < 100 held only type 1: it is gone.
  EXPECT_FALSE(data.m_FoliageData.count(FoliageCell::MakeHash(0, 0, 0)));
}

TEST(FoliageEditContainerTest, RebuildTypeMovesInstancesBetweenLevelsKeepingLabels) {
  CaptureLogSink log;
  FoliageData data;
  data.AddInstance(3, At({5, 5, 5}), false, "a");
  data.AddInstance(3, At({150, 5, 5}), false, "b");
  data.AddInstance(4, At({6, 6, 6}), false);
  // Turns type 3 from trees into grass: one instance in each of two cells leaves the cell's own
  // lists for a sub-cell.
  data.RebuildType(3, true);
  EXPECT_TRUE(log.Contains("Relocated: 2 instanced."));
  EXPECT_EQ(data.GetInstanceCount(3), 2);
  for (const auto& [key, cell] : data.m_FoliageData) EXPECT_FALSE(cell.m_TypeHashLocationsEditor.count(3));
  const auto collected = data.CollectLabeledInstances("b");
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_EQ(collected.at(3).size(), 1u);
  EXPECT_EQ(data.GetFoliageLabels(), (std::set<std::string>{"Hand Painted", "a", "b"}));
  EXPECT_EQ(data.GetFoliageHashes(), (std::set<std::int32_t>{3, 4}));

  data.RemoveInstancesLabeled("a");
  EXPECT_EQ(data.GetInstanceCount(3), 1);
  // Label "a" took the instance at x = 5 with it, so type 3 is left only in the cell of x = 150.
  data.RemoveType(3);
  EXPECT_TRUE(log.Contains("Removed type instance from: 1 cells."));
  EXPECT_EQ(data.GetFoliageHashes(), (std::set<std::int32_t>{4}));
}

TEST(FoliageEditContainerTest, EmptyDataIsReportedAndDropped) {
  CaptureLogSink log;
  FoliageData data;
  EXPECT_FALSE(data.GetFoliageHashes().has_value());
  EXPECT_FALSE(data.GetFoliageLabels().has_value());
  data.AddInstance(1, At({5, 5, 5}), true);
  data.AddInstance(1, At({25, 5, 5}), true);
  data.AddInstance(1, At({205, 5, 5}), false);
  // Clearing the lists directly leaves their type and label keys behind, which the removal methods
  // would have tidied up.
  for (auto& [key, cell] : data.m_FoliageData) {
    for (auto& [h, labels] : cell.m_TypeHashLocationsEditor)
      for (auto& [l, list] : labels) list.clear();
    for (auto& [k, sub] : cell.m_FoliageDataSubdivided)
      for (auto& [h, labels] : sub.m_TypeHashLocationsEditor)
        for (auto& [l, list] : labels) list.clear();
  }
  // The first cell counts as empty only once its two sub-cells are gone, so they have to be
  // dropped first.
  data.RemoveEmptyData();
  EXPECT_TRUE(data.m_FoliageData.empty());
  EXPECT_TRUE(log.Contains("Removed: 2 empty cells and: 2 empty subdivided cells."));
}

TEST(FoliageEditContainerTest, LocalAndWorldPositionsAreRelativeToTheCellCorner) {
  FoliageCellData cell;
  // The corner is taken from m_Bounds, the only field set here: (-100, 0, 200) gives -0.5 + 100 =
  // 99.5 and 250 - 200 = 50.
  cell.m_Bounds = FoliageCell(-1, 0, 2).GetBounds();
  EXPECT_EQ(FoliageData::GetLocalInCell({-0.5f, 0, 250}, cell), (Vector3{99.5f, 0, 50}));
  EXPECT_EQ(FoliageData::GetWorldInCell({99.5f, 0, 50}, cell), (Vector3{-0.5f, 0, 250}));
}

}  // namespace
}  // namespace Thornvale
