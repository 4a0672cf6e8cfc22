// Levels as a player meets them: the tutorial and level 1 played through their tasks, the next
// level unlocked in the stored keys, and a level lost to its clock and started again.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {

namespace {
const JsonValue& Level(const Result& r) { return r.report["level"]; }
}  // namespace

TEST(Levels, TutorialAndLevelOneAreCompletedAndTheNextLevelUnlocks) {
  DataDir data;
  Result tutorial = Play({.replay = "levels_tutorial.json", .frames = 420, .dataDir = data.path()});
  ASSERT_EQ(tutorial.exitCode, 0) << tutorial.output;
  const JsonValue& t = Level(tutorial);
  ASSERT_TRUE(t.isObject()) << tutorial.output;
  EXPECT_TRUE(t["tutorial"].asBool());
  EXPECT_EQ(t["result"].asString(""), "won") << t.Dump(2);
  EXPECT_EQ(t["tasksDone"].asInt(), t["tasksTotal"].asInt());
  EXPECT_EQ(Carried(tutorial.report, "Axe"), 1);
  EXPECT_EQ(t["keys"]["tut_level"].asInt(), 1);
  EXPECT_EQ(t["keys"]["SelectedLevel"].asInt(), 1);
  // "Tutorial complete!" is all there is to read: the story box still open from the first task
  // (it stays twelve seconds) closed with the level instead of showing through the panel.
  const JsonValue& hints = tutorial.report["shell"]["tutorial"];
  ASSERT_TRUE(hints.isObject()) << tutorial.output;
  EXPECT_FALSE(hints["dialogueOpen"].asBool(true));
  EXPECT_EQ(hints["hint"].asString("?"), "");

  Result first = Play({.replay = "levels_level1.json", .frames = 600, .dataDir = data.path()});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const JsonValue& l = Level(first);
  EXPECT_EQ(l["number"].asInt(), 1);
  EXPECT_EQ(l["result"].asString(""), "won") << l.Dump(2);
  EXPECT_EQ(l["tasksDone"].asInt(), 3);
  // The clock stopped when the level was won.
  EXPECT_GT(l["timeLeft"].asFloat(), 200.f);
  EXPECT_EQ(l["keys"]["SelectedLevel"].asInt(), 2) << "level 2 is next";
  EXPECT_EQ(l["keys"]["TotalLevelsUnlocked"].asInt(), 2);
  EXPECT_EQ(l["keys"]["levelTaskCount"].asInt(), 3);
}

TEST(Levels, ALevelFailsWhenItsTimeRunsOutAndRestartsWithAFullClock) {
  DataDir data;
  ASSERT_EQ(Play({.replay = "levels_tutorial.json", .frames = 420, .dataDir = data.path(), .screenshot = false})
                .exitCode,
            0);
  // Long frames (0.3 s) run level 1's four minutes out in under a thousand frames; then the
  // spinner of the extra-time offer fills (no video is available) and the level fails.
  Result failed = Play({.frames = 1079, .dataDir = data.path(), .extra = "--fixed-dt 0.3"});
  ASSERT_EQ(failed.exitCode, 0) << failed.output;
  EXPECT_EQ(Level(failed)["number"].asInt(), 1);
  EXPECT_EQ(Level(failed)["result"].asString(""), "failed") << Level(failed).Dump(2);
  EXPECT_LT(Level(failed)["timeLeft"].asFloat(), 0.6f);
  EXPECT_EQ(Level(failed)["keys"]["SelectedLevel"].asInt(), 1) << "a failure changes no stored level";

  // R on the fail panel starts the level again.
  Result restarted = Play({.replay = "levels_fail_restart.json", .frames = 1110, .dataDir = data.path(),
                           .extra = "--fixed-dt 0.3"});
  ASSERT_EQ(restarted.exitCode, 0) << restarted.output;
  const JsonValue& l = Level(restarted);
  EXPECT_EQ(l["number"].asInt(), 1);
  EXPECT_EQ(l["result"].asString(""), "playing") << l.Dump(2);
  EXPECT_EQ(l["tasksDone"].asInt(), 0);
  EXPECT_GT(l["timeLeft"].asFloat(), 200.f);
}

}  // namespace Thornvale::Playtest
