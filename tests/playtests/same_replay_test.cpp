// A run paced by a fixed frame time is the same game every time: the same replay from the same
// start writes the same report, byte for byte, however busy the machine is and wherever the
// system put the program in memory. The creatures are what drifted: they steer and path on
// their own, so a value read from nowhere or a mesh taken in at another frame shows in them first.
#include <gtest/gtest.h>

#include <string>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

// The first line where two reports part, with the line of each, to read what drifted.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0, line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  if (at == a.size() && at == b.size()) return "none";
  auto lineAround = [at](const std::string& s) {
    const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t begin = from == std::string::npos ? 0 : from + 1;
    return s.substr(begin, s.find('\n', at) - begin);
  };
  return "line " + std::to_string(line) + ": '" + lineAround(a) + "' against '" + lineAround(b) + "'";
}

TEST(SameReplay, RunsOfAReplayWithCreaturesMovingWriteTheSameReportWarmOrCold) {
  // A short run first: it keeps the navigation mesh in the cache when no test did before, and
  // shows the creatures are on the move by the time the long runs end.
  Result early = Play({.replay = "walk.json", .frames = 120, .screenshot = false});
  Result first = Play({.replay = "walk.json", .frames = 600, .screenshot = false});
  Result second = Play({.replay = "walk.json", .frames = 600, .screenshot = false});
  // With nothing cached the navigation mesh is built on a worker while the run goes on; a run
  // paced by a fixed frame time still gives it to the creatures at the frame a cached one comes.
  Result cold = Play({.replay = "walk.json", .frames = 600, .screenshot = false, .coldCache = true});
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
  EXPECT_TRUE(first.reportText == second.reportText)
      << "two runs part at " << FirstDifference(first.reportText, second.reportText);
  ASSERT_EQ(cold.exitCode, 0) << cold.output;
  EXPECT_NE(cold.output.find("Built the navigation mesh"), std::string::npos) << cold.output;
  EXPECT_TRUE(cold.reportText == first.reportText)
      << "a run that built its navigation mesh parts from one that found it cached at "
      << FirstDifference(cold.reportText, first.reportText);
}

}  // namespace
}  // namespace Thornvale::Playtest
