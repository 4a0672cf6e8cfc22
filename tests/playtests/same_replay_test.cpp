// A run paced by a fixed frame time is the same game every time: the same replay from the same
// start writes the same report, byte for byte, however busy the machine is and wherever the
// system put the program in memory. The creatures are what drifted: they steer and path on
// their own, so a value read from nowhere or a mesh taken in at another frame shows in them first.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

TEST(SameReplay, TwoRunsOfAReplayWithCreaturesMovingWriteTheSameReport) {
  // A short run first: it keeps the navigation mesh in the cache when no test did before, and
  // shows the creatures are on the move by the time the long runs end.
  Result early = Play({.replay = "walk.json", .frames = 120, .screenshot = false});
  Result first = Play({.replay = "walk.json", .frames = 600, .screenshot = false});
  Result second = Play({.replay = "walk.json", .frames = 600, .screenshot = false});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ASSERT_GT(first.report["level"]["navMeshPolygons"].asInt(0), 0) << first.reportText;

  const auto& late = first.report["creatures"]["list"].items();
  const auto& soon = early.report["creatures"]["list"].items();
  ASSERT_FALSE(late.empty());
  ASSERT_EQ(late.size(), soon.size());
  int moved = 0;
  for (std::size_t i = 0; i < late.size(); ++i)
    if (late[i]["position"].Dump() != soon[i]["position"].Dump()) ++moved;
  EXPECT_GE(moved, 3) << "the creatures hardly moved, so the runs compare little";

  EXPECT_FALSE(first.reportText.empty());
  EXPECT_EQ(first.reportText, second.reportText);
}

}  // namespace
}  // namespace Thornvale::Playtest
