// A crate of the camp as a player uses it: turn to it, open it, drag two stacks out of it into the
// inventory and the hotbar, close the screen. The crate's slots are shown by the screen's loot
// area, swapped in when it opens, so this plays the container registry and the drag handler
// on a box made by the scene, not by the screen.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {

TEST(Crate, StacksDraggedOutOfTheCrateLandWhereTheyWereDroppedAndLeaveIt) {
  Result r = Play({.replay = "take_from_the_crate.json", .frames = 139});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.isObject()) << r.output;
  const JsonValue& report = r.report;
  EXPECT_EQ(report["screen"].asString(""), "none") << "Tab closed the screen";
  const JsonValue* crate = nullptr;
  for (const JsonValue& box : report["boxes"].items())
    if (box["name"].asString("") == "Supplies Crate") crate = &box;
  ASSERT_NE(crate, nullptr) << report.Dump(2);
  EXPECT_FALSE((*crate)["open"].asBool());
  EXPECT_EQ(CountOf((*crate)["slots"], "Log"), 0) << report.Dump(2);
  EXPECT_EQ(CountOf((*crate)["slots"], "Plant Fiber"), 0);
  EXPECT_EQ(CountOf((*crate)["slots"], "Flint"), 8) << "the rest stays in the crate";
  const JsonValue& first = report["inventory"][std::size_t{0}];
  const JsonValue& third = report["hotbar"][std::size_t{2}];
  EXPECT_EQ(first["name"].asString(""), "Log") << "dropped on the first inventory slot";
  EXPECT_EQ(first["count"].asInt(), 4);
  EXPECT_EQ(third["name"].asString(""), "Plant Fiber") << "dropped on the third hotbar slot";
  EXPECT_EQ(third["count"].asInt(), 20);
}

}  // namespace Thornvale::Playtest
