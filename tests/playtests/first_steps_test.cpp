// A newcomer's first seconds: walk up to the axe lying ahead, look down at it, pick it up and
// open the inventory.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {

TEST(FirstSteps, WalkToTheAxePickItUpAndOpenTheInventory) {
  Result r = Play({.replay = "gameplay_pickup_axe.json", .frames = 130});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.isObject()) << r.output;
  EXPECT_EQ(r.report["scene"].asString(""), "Gameplay");
  EXPECT_EQ(Carried(r.report, "Axe"), 1) << r.report.Dump(2);
  EXPECT_EQ(r.report["screen"].asString(""), "inventory");
  const JsonValue& player = r.report["player"];
  EXPECT_FLOAT_EQ(player["health"].asFloat(), 100.f) << "no damage from the start or the walk";
  EXPECT_TRUE(player["alive"].asBool());
  EXPECT_GT(player["position"][2].asFloat(), -20.f + 1.f) << "he walked forward";
}

}  // namespace Thornvale::Playtest
