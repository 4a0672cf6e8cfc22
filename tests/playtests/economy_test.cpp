// The economy as a player meets it from the splash: the consent, a purchase in the shop that is
// in the inventory when play starts, a rewarded video watched for the reward box, energy spent
// on a new game and back after its wait, and no analytics event before the consent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {

namespace {
const JsonValue& Economy(const Result& r) { return r.report["economy"]; }

int EventLines(const std::string& dataDir) {
  std::ifstream in(dataDir + "/analytics.jsonl");
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines += !line.empty();
  return lines;
}
}  // namespace

TEST(Economy, AnItemBoughtInTheShopIsPaidForAndWaitsInTheInventory) {
  DataDir data;
  Result shop = Play({.replay = "economy_shop_buy.json", .frames = 360, .scene = "Splash", .dataDir = data.path()});
  ASSERT_EQ(shop.exitCode, 0) << shop.output;
  const JsonValue& e = Economy(shop);
  EXPECT_EQ(e["screen"].asString(""), "shop");
  EXPECT_EQ(e["coins"].asInt(), 250 - 30) << "the first visit's 250 coins, less the torch";
  EXPECT_NE(shop.output.find("Bought Torch for 30 coins."), std::string::npos) << shop.output;

  Result play = Play({.frames = 30, .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(play.exitCode, 0) << play.output;
  EXPECT_EQ(Carried(play.report, "Torch"), 1) << play.report["inventory"].Dump();
  EXPECT_EQ(Economy(play)["coins"].asInt(), 220);
}

TEST(Economy, ARewardedVideoIsShownOnTheOverlayAndPaysTheRewardBoxsFirstReward) {
  DataDir data;
  // Two seconds into the video: the overlay is up and nothing is paid yet.
  Result during = Play({.replay = "economy_reward_video.json", .frames = 480, .scene = "Splash", .dataDir = data.path()});
  ASSERT_EQ(during.exitCode, 0) << during.output;
  EXPECT_TRUE(Economy(during)["adShowing"].asBool()) << Economy(during).Dump(2);
  EXPECT_EQ(Economy(during)["coins"].asInt(), 250);
  EXPECT_EQ(Economy(during)["rewardBoxIndex"].asInt(), 0);

  DataDir again;
  Result after = Play({.replay = "economy_reward_video.json", .frames = 900, .scene = "Splash", .dataDir = again.path()});
  ASSERT_EQ(after.exitCode, 0) << after.output;
  const JsonValue& e = Economy(after);
  EXPECT_FALSE(e["adShowing"].asBool());
  EXPECT_EQ(e["adsShown"].asInt(), 1);
  EXPECT_EQ(e["rewardBoxIndex"].asInt(), 1);
  EXPECT_EQ(e["coins"].asInt(), 250 + 25);
  EXPECT_EQ(e["screen"].asString(""), "rewardBox");
}

TEST(Economy, TheReviveVideoPlaysOnTheOverlayAndGetsThePlayerUpBeforeTheCountdownEnds) {
  DataDir data;
  ASSERT_EQ(Play({.replay = "economy_new_game.json", .frames = 700, .scene = "Splash", .dataDir = data.path(),
                  .screenshot = false})
                .exitCode,
            0);
  // Dead at once; the revive button asks for the video, which holds the game while it plays and
  // pays at its end. He is up a second after it closes, with full health, while the countdown
  // and its seconds of lying would still keep a player who waited on the ground.
  Result r = Play({.replay = "economy_revive_video.json", .frames = 560, .dataDir = data.path(),
                   .extra = "--vitals 1,0,0"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Rewarded video shown for Rewarded_Video."), std::string::npos) << r.output;
  EXPECT_EQ(Economy(r)["adsShown"].asInt(), 1);
  EXPECT_EQ(r.report["death"]["state"].asString(""), "alive") << r.report["death"].Dump();
  EXPECT_EQ(r.report["player"]["health"].asFloat(), 100.f);
}

TEST(Economy, ANewGameSpendsOneEnergyAndTheUnitComesBackAfterItsWait) {
  DataDir data;
  Result start = Play({.replay = "economy_new_game.json", .frames = 700, .scene = "Splash", .dataDir = data.path(),
                       .screenshot = false});
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_EQ(start.report["scene"].asString(""), "Gameplay");
  EXPECT_EQ(Economy(start)["energy"].asFloat(), 4.f) << "a new player's 5, less the new game";
  EXPECT_GT(Economy(start)["secondsToNextEnergy"].asInt(), 0);

  // Eleven minutes later (the clock moved on) the menu shows the unit back.
  Result later = Play({.frames = 30, .scene = "MainMenu", .dataDir = data.path(), .extra = "--clock-offset 660",
                       .screenshot = false});
  ASSERT_EQ(later.exitCode, 0) << later.output;
  EXPECT_EQ(Economy(later)["energy"].asFloat(), 5.f) << Economy(later).Dump(2);
  EXPECT_LE(Economy(later)["secondsToNextEnergy"].asInt(), 600);
}

TEST(Economy, FinishedLevelsPayTheirCoinsAndExperienceAndTheRankRises) {
  DataDir data;
  Result tutorial = Play({.replay = "levels_tutorial.json", .frames = 420, .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(tutorial.exitCode, 0) << tutorial.output;
  EXPECT_EQ(Economy(tutorial)["xp"].asFloat(), 50.f);
  EXPECT_EQ(Economy(tutorial)["rank"].asInt(), 1);
  Result first = Play({.replay = "levels_level1.json", .frames = 600, .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const JsonValue& e = Economy(first);
  ASSERT_EQ(first.report["level"]["result"].asString(""), "won");
  EXPECT_EQ(e["coins"].asInt(), 50) << "level 1 pays 50 coins";
  EXPECT_EQ(e["rank"].asInt(), 2);
  EXPECT_EQ(e["xp"].asFloat(), 0.f);
  EXPECT_EQ(e["targetXP"].asFloat(), 200.f);
  EXPECT_NE(first.output.find("Rank 2 reached."), std::string::npos);
}

TEST(Economy, NoAnalyticsEventIsWrittenBeforeTheConsent) {
  DataDir data;
  Result waiting = Play({.frames = 400, .scene = "Splash", .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(waiting.exitCode, 0) << waiting.output;
  EXPECT_FALSE(Economy(waiting)["consent"].asBool());
  EXPECT_FALSE(Economy(waiting)["analyticsStarted"].asBool());
  EXPECT_FALSE(Economy(waiting)["adsStarted"].asBool());
  EXPECT_EQ(EventLines(data.path()), 0);

  Result consented = Play({.replay = "economy_new_game.json", .frames = 700, .scene = "Splash", .dataDir = data.path(),
                           .screenshot = false});
  ASSERT_EQ(consented.exitCode, 0) << consented.output;
  EXPECT_TRUE(Economy(consented)["analyticsStarted"].asBool());
  EXPECT_GT(EventLines(data.path()), 0) << "events once the player agreed";
}

TEST(Economy, TheDailyCalendarMarksTheDaysAlreadyClaimed) {
  DataDir data;
  // The calendar opened from the menu, today's prize claimed.
  Result claimed = Play({.replay = "economy_daily_claim.json", .frames = 60, .scene = "MainMenu", .dataDir = data.path()});
  ASSERT_EQ(claimed.exitCode, 0) << claimed.output;
  const JsonValue& e = Economy(claimed);
  EXPECT_EQ(e["screen"].asString(""), "dailyRewards");
  EXPECT_EQ(e["coins"].asInt(), 250 + 50) << "day 1 pays 50";
  EXPECT_EQ(e["dailyTiles"][size_t{0}].asString("?"), "claimed") << e["dailyTiles"].Dump();
  EXPECT_EQ(e["dailyTiles"][size_t{1}].asString("?"), "");

  // A day later: day 1 still shows claimed, day 2 is the one waiting.
  Result tomorrow = Play({.replay = "economy_daily_claim.json", .frames = 30, .scene = "MainMenu", .dataDir = data.path(),
                          .extra = "--clock-offset 86400", .screenshot = false});
  ASSERT_EQ(tomorrow.exitCode, 0) << tomorrow.output;
  const JsonValue& t = Economy(tomorrow)["dailyTiles"];
  EXPECT_EQ(t[size_t{0}].asString("?"), "claimed") << t.Dump();
  EXPECT_EQ(t[size_t{1}].asString("?"), "today") << t.Dump();
  EXPECT_EQ(t[size_t{2}].asString("?"), "");
}

TEST(Economy, PlayingAsAChosenCharacterStartsPlayThroughTheEnergyGate) {
  DataDir data;
  Result r = Play({.replay = "economy_character_play.json", .frames = 200, .scene = "MainMenu", .dataDir = data.path(),
                   .screenshot = false});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.report["scene"].asString(""), "Gameplay") << Economy(r).Dump(2);
  EXPECT_EQ(Economy(r)["energy"].asFloat(), 4.f) << "one unit spent, as the menu's play spends it";
  EXPECT_EQ(Economy(r)["screen"].asString(""), "none");
}

}  // namespace Thornvale::Playtest
