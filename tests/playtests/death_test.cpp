// Dying as a player meets it: the revive panel and its countdown, lying still, getting up at
// the start with full vitals and everything still carried.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {

TEST(Death, TheRevivePanelCountsDownAndThePlayerGetsUpAtTheStartWithFullVitals) {
  // Starving with five health left: dead in about five seconds.
  Result dead = Play({.frames = 420, .extra = "--vitals 5,0,0"});
  ASSERT_EQ(dead.exitCode, 0) << dead.output;
  const JsonValue& body = dead.report["player"];
  EXPECT_FALSE(body["alive"].asBool(true)) << dead.report.Dump(2);
  EXPECT_EQ(dead.report["death"]["state"].asString(""), "dead") << "the panel waits, counting down";

  Result up = Play({.frames = 1000, .extra = "--vitals 5,0,0"});
  ASSERT_EQ(up.exitCode, 0) << up.output;
  const JsonValue& player = up.report["player"];
  EXPECT_TRUE(player["alive"].asBool());
  EXPECT_EQ(up.report["death"]["state"].asString(""), "alive");
  // Refilled at the respawn, and barely used since.
  for (const char* vital : {"health", "hunger", "thirst", "stamina"}) EXPECT_GT(player[vital].asFloat(), 99.f) << vital;
  const JsonValue& at = player["position"];
  EXPECT_NEAR(at.items()[0].asFloat(), 0.f, 0.1f) << "at the spawn point by the start";
  EXPECT_NEAR(at.items()[2].asFloat(), -20.f, 0.1f);
}

}  // namespace Thornvale::Playtest
