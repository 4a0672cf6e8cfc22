// Cells, their hash and iteration, the distance limits and the runtime container.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foliage/foliage_cell.h"
#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_globals.h"
#include "foliage/foliage_log.h"
#include "platform/log/log.h"

namespace Thornvale {
namespace {

// Checks how a position becomes a cell index and a 32-bit key, and how the runtime container files
// trees under that key. The container cases add trees built by Tree and find their cells again
// through MakeHash, so a change to the hash or the cell size shows up in several places. Later
// groups compare the instance matrix with the engine's and check which log calls pass a given
// level. Each container case has its own data; the log level is static, so the case that changes
// it puts it back.
TEST(FoliageCellTest, PositionsFallIntoFlooredCells) {
  // Dividing by the cell size rounds down, not toward zero: -0.5 / 100 gives -1 and 250 / 100
  // gives 2. With the flag true the size is 20, so 250 / 20 = 12.5 gives 12.
  const FoliageCell cell({-0.5f, 0, 250}, false);
  EXPECT_EQ(cell, FoliageCell(-1, 0, 2));
  EXPECT_EQ(FoliageCell(Vector3{-0.5f, 0, 250}, true), FoliageCell(-1, 0, 12));
  EXPECT_EQ(cell.ToString(), "(-1, 0, 2)");
  // The centre lies half a cell above the index: (-1 + 0.5) * 100 = -50 and (2 + 0.5) * 100 = 250.
  EXPECT_EQ(cell.GetCenter(), (Vector3{-50, 50, 250}));
  EXPECT_EQ(cell.GetBounds().size(), (Vector3{100, 100, 100}));
  EXPECT_EQ(FoliageCell(-1, 0, 12).GetCenterSubdivided(), (Vector3{-10, 10, 250}));
  EXPECT_EQ(FoliageCell(-1, 0, 12).GetBoundsSubdivided().size(), (Vector3{20, 20, 20}));
}

TEST(FoliageCellTest, HashWrapsInThirtyTwoBits) {
  EXPECT_EQ(FoliageCell::MakeHash(1, 0, 0), 179425889);
  EXPECT_EQ(FoliageCell::MakeHash(1, 1, 1), static_cast<std::int32_t>(179425889u + 373587157u + 79425917u));
  // Each axis has its own factor and the products are summed, here -179425889 + 158851834 =
  // -20574055.
  EXPECT_EQ(FoliageCell::MakeHash(-1, 0, 2), static_cast<std::int32_t>(-179425889 + 2 * 79425917));
  EXPECT_EQ(FoliageCell(-1, 0, 2).GetHashCode(), FoliageCell::MakeHash(Vector3{-0.5f, 0, 250}));
  EXPECT_EQ(FoliageCell(-1, 0, 12).GetHashCode(), FoliageCell::MakeHashSubdivided(Vector3{-0.5f, 0, 250}));
}

TEST(FoliageCellTest, PositionsBeyondTheIntegerRangeSaturate) {
  // A plain C++ cast of an out-of-range float or a NaN to int32 is undefined, so these results
  // have to be chosen explicitly.
  EXPECT_EQ(FoliageCell(Vector3{3e38f, -3e38f, 0}, false), FoliageCell(INT32_MAX, INT32_MIN, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(FoliageCell(Vector3{nan, 0, 0}, true).x, INT32_MIN);
}

TEST(FoliageCellTest, IterationVisitsXOuterZInnerWithInclusiveBounds) {
  std::vector<std::int32_t> seen;
  FoliageCell::IterateMinMax({-10, 0, 0}, {10, 0, 0}, false, [&](std::int32_t h) { seen.push_back(h); });
  EXPECT_EQ(seen, (std::vector<std::int32_t>{FoliageCell::MakeHash(-1, 0, 0), FoliageCell::MakeHash(0, 0, 0)}));

  seen.clear();
  FoliageCell::IterateMinMax({0, 0, 0}, {0, 0, 21}, true, [&](std::int32_t h) { seen.push_back(h); });
  EXPECT_EQ(seen, (std::vector<std::int32_t>{FoliageCell::MakeHash(0, 0, 0), FoliageCell::MakeHash(0, 0, 1)}));

  seen.clear();
  // A reversed range starts at index 0 and ends at -1, so the callback does not run.
  FoliageCell::IterateMinMax({10, 0, 0}, {-10, 0, 0}, false, [&](std::int32_t h) { seen.push_back(h); });
  EXPECT_TRUE(seen.empty());

  seen.clear();
  // A range of 1 covers -1 to +1 on three axes, 27 cells. z advances fastest, so the second key
  // differs from the first in z only.
  FoliageCell::IterateNeighboring(FoliageCell(5, -2, 7), 1, [&](std::int32_t h) { seen.push_back(h); });
  ASSERT_EQ(seen.size(), 27u);
  EXPECT_EQ(seen.front(), FoliageCell::MakeHash(4, -3, 6));
  EXPECT_EQ(seen[1], FoliageCell::MakeHash(4, -3, 7));
  EXPECT_EQ(seen.back(), FoliageCell::MakeHash(6, -1, 8));

  int calls = 0;
  // An inclusive loop with a 32-bit counter would step past INT32_MAX after this cell; one call
  // shows that it ends there.
  FoliageCell::IterateNeighboring(FoliageCell(INT32_MAX, 0, 0), 0, [&](std::int32_t) { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(FoliageGlobalsTest, DistancesAreClampedPerKind) {
  EXPECT_EQ(FoliageGlobals::ClampDistance(EFoliageType::OTHER_GRASS, 800), 500);
  EXPECT_EQ(FoliageGlobals::ClampDistance(EFoliageType::OTHER_TREE, 800), 800);
  EXPECT_EQ(FoliageGlobals::ClampDistance(EFoliageType::SPEEDTREE_TREE, -3), 0);
  EXPECT_EQ(FoliageGlobals::ClampDistance(EFoliageType::SPEEDTREE_TREE_BILLBOARD, 1500), 1000);
  // A value outside the enum gets the limit of 500 instead of failing.
  EXPECT_EQ(FoliageGlobals::GetMaxDistance(static_cast<EFoliageType>(7)), 500);
  EXPECT_EQ(FoliageGlobals::GetMaxDistance(EFoliageType::SPEEDTREE_GRASS), 500);
  std::uint8_t bytes[8];
  // Takes the identifier apart low byte first, the order in which the file stores it, whatever the
  // host's byte order.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(FoliageGlobals::DISK_IDENTIFIER >> (8 * i));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 8), "ILOFDREV");
}

// Builds a tree that stands on its position: the box is lifted by half its height, so y 98 with
// height 30 spans 98 to 128. The fresh guid is what removal later matches on.
FoliageInstance Tree(Vector3 position, Vector3 boundsSize = {2, 10, 2}) {
  FoliageInstance tree;
  tree.m_Position = position;
  tree.m_UniqueId = Guid::NewGuid();
  tree.m_Bounds = Bounds(position + Vector3{0, boundsSize.y * 0.5f, 0}, boundsSize);
  tree.BuildWorldMatrix();
  return tree;
}

TEST(FoliageDataRuntimeTest, AddingATreeCreatesItsCellWithAPlainCellBox) {
  FoliageDataRuntime data;
  data.AddFoliageInstance(7, Tree({10, 1, 10}, {2, 4, 2}));
  const auto& cell = data.m_FoliageData.at(FoliageCell::MakeHash(Vector3{10, 1, 10}));
  EXPECT_EQ(cell.m_Position, FoliageCell(0, 0, 0));
  // The tree's box runs from 9 to 11 in x and z and from 1 to 5 in y, inside the cell, so the
  // cell's own box is enough.
  EXPECT_EQ(cell.m_Bounds, FoliageCell(0, 0, 0).GetBounds());
  ASSERT_EQ(cell.m_TypeHashLocationsRuntime.size(), 1u);
  EXPECT_EQ(cell.m_TypeHashLocationsRuntime[0].Key, 7);
  EXPECT_EQ(cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime.size(), 1u);
  EXPECT_FALSE(cell.m_TypeHashLocationsRuntime[0].Value.m_RuntimeAppended.has_value());
}

TEST(FoliageDataRuntimeTest, ATreeReachingOutOfItsCellGrowsTheCullingBox) {
  FoliageDataRuntime data;
  // A 30 m crown at the top of the cell reaches 28 m above it; the cell must still be drawn
  // when only the crown is in view.
  data.AddFoliageInstance(7, Tree({50, 98, 50}, {6, 30, 6}));
  const auto& cell = data.m_FoliageData.at(FoliageCell::MakeHash(Vector3{50, 98, 50}));
  EXPECT_FLOAT_EQ(cell.m_Bounds.max().y, 128);
  // Only the top face moves: the tree spans 47 to 53 in x and z, well inside the other sides.
  EXPECT_FLOAT_EQ(cell.m_Bounds.min().y, 0);
  EXPECT_FLOAT_EQ(cell.m_Bounds.min().x, 0);
}

TEST(FoliageDataRuntimeTest, TypesAreAppendedInOrderAndCollidingHashesShareACell) {
  FoliageDataRuntime data;
  data.AddFoliageInstance(1, Tree({1, 0, 1}));
  data.AddFoliageInstance(2, Tree({2, 0, 2}));
  data.AddFoliageInstance(1, Tree({3, 0, 3}));
  // (-80, 740, 972) hashes like (0, 0, 0): the two cells share one entry.
  const FoliageCell other(-80, 740, 972);
  // The products sum to 339302416384, which is exactly 79 * 2^32, so the low 32 bits are zero.
  ASSERT_EQ(other.GetHashCode(), FoliageCell::MakeHash(0, 0, 0));
  data.AddFoliageInstance(1, Tree(other.GetCenter()));
  ASSERT_EQ(data.m_FoliageData.size(), 1u);
  // Type 1 stays in front although it is added again after type 2. Its three trees are those at x
  // = 1 and x = 3 and the one from the colliding cell.
  const auto& types = data.m_FoliageData.begin()->second.m_TypeHashLocationsRuntime;
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].Key, 1);
  EXPECT_EQ(types[0].Value.m_EditTime.size(), 3u);
  EXPECT_EQ(types[1].Key, 2);
}

TEST(FoliageDataRuntimeTest, RemovalByGuidLeavesTypeAndCellInPlace) {
  FoliageDataRuntime data;
  const FoliageInstance a = Tree({10, 0, 10}), b = Tree({20, 0, 20}), c = Tree({250, 0, 20});
  data.AddFoliageInstance(1, a);
  data.AddFoliageInstance(1, b);
  data.AddFoliageInstance(2, c);
  // Held across the removals below, which works only because they leave the cell's entry in place.
  auto& cellA = data.m_FoliageData.at(FoliageCell::MakeHash(a.m_Position));
  // Filled by hand, because AddFoliageInstance puts trees into m_EditTime; a removal has to search
  // both lists.
  cellA.m_TypeHashLocationsRuntime[0].Value.m_RuntimeAppended = std::vector<FoliageInstance>{a, b};

  data.RemoveFoliageInstance(2, a.m_UniqueId);  // wrong type: nothing
  EXPECT_EQ(cellA.m_TypeHashLocationsRuntime[0].Value.m_EditTime.size(), 2u);
  // A position limits the search to its own cell. (500, 0, 500) lies in cell (5, 0, 5), which has
  // no entry, and the final count of two cells shows that none is created.
  data.RemoveFoliageInstance(1, a.m_UniqueId, Vector3{500, 0, 500});  // wrong cell: nothing
  EXPECT_EQ(cellA.m_TypeHashLocationsRuntime[0].Value.m_EditTime.size(), 2u);

  data.RemoveFoliageInstance(1, a.m_UniqueId, a.m_Position);
  EXPECT_EQ(cellA.m_TypeHashLocationsRuntime[0].Value.m_EditTime.size(), 1u);
  EXPECT_EQ(cellA.m_TypeHashLocationsRuntime[0].Value.m_RuntimeAppended->size(), 1u);
  data.RemoveFoliageInstance(1, b.m_UniqueId);
  EXPECT_TRUE(cellA.m_TypeHashLocationsRuntime[0].Value.m_EditTime.empty());
  ASSERT_EQ(cellA.m_TypeHashLocationsRuntime.size(), 1u);
  data.RemoveFoliageInstance(c.m_UniqueId);  // any type
  EXPECT_EQ(data.m_FoliageData.size(), 2u);
  EXPECT_EQ(data.TreeCount(), 0);
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

TEST(FoliageInstanceTest, WorldTransformIsTranslationRotationScale) {
  // Unequal scales make the order visible: scaling after the rotation instead of before it would
  // give another matrix in the turned cases.
  const Vector3 t{12.5f, -3, 400.25f}, s{0.8f, 1.3f, 0.9f};
  for (const Quaternion q : {Quaternion::Euler(0, 37, 0), Quaternion::Euler(10, 200, -30), Quaternion::identity()}) {
    const Matrix4x4 ours = FoliageInstance::WorldTransform(t, q, s);
    const Matrix4x4 engine = Matrix4x4::TRS(t, q, s);
    // Near 400 neighbouring floats are about 3e-5 apart, so within this tolerance the z
    // translation has to match exactly.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours.m[i], engine.m[i], 1e-5f) << i;
  }
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

TEST(FoliageLogTest, LevelsGateEachKindButTheSecureLogAlwaysWrites) {
  CaptureLogSink log;
  const int before = FoliageLog::DEBUG_LEVEL;
  // At this level warnings and errors pass while info and debug are dropped. Raising it to
  // DEBUG_INFO below lets info through, which reaches the sink as LogLevel::Debug.
  FoliageLog::DEBUG_LEVEL = FoliageLog::DEBUG_WARNING;
  FoliageLog::i("info");
  FoliageLog::d("debug");
  FoliageLog::w("warning");
  FoliageLog::e("error");
  FoliageLog::SecureLog("kept");
  // A false condition neither logs nor stops the test.
  FoliageLog::Assert(false, "documentation only");
  FoliageLog::DEBUG_LEVEL = FoliageLog::DEBUG_INFO;
  FoliageLog::i("info again");
  FoliageGlobals::Config();
  FoliageLog::DEBUG_LEVEL = before;
  EXPECT_FALSE(log.Contains("info"));
  EXPECT_FALSE(log.Contains("debug"));
  EXPECT_TRUE(log.Contains("warning", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("error", LogLevel::Error));
  EXPECT_TRUE(log.Contains("[SECURE LOG]: kept"));
  EXPECT_FALSE(log.Contains("documentation only"));
  EXPECT_TRUE(log.Contains("info again", LogLevel::Debug));
  EXPECT_TRUE(
      log.Contains("Remove this config if you don't  want any foliage logs and delete the 'DEBUG_MODE_FOLIAGE' "
                   "define from the build settings or set 'DEBUG_LEVEL' to 0!",
                   LogLevel::Warning));
}

}  // namespace
}  // namespace Thornvale
