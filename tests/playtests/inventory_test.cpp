// The inventory as a player meets it: it closes again with Tab, Esc or its close button and he
// walks on afterwards; every pile lying in the world goes in with its whole count; a tool put on
// the hotbar comes into his hands with a number key. Normal play keeps the log quiet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

constexpr float kStartZ = -20.f;  // the player starts here, facing +z

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Each replay opens the inventory with Tab at frame 10, closes it its own way, then holds W.
TEST(Inventory, ClosesAgainAndThePlayerWalksOn) {
  struct Case {
    const char* replay;
    const char* how;
  };
  const Case cases[] = {
      {"inventory_close_keys.json", "Tab again at 30 (too soon, so it closes once it may) and Esc at 40"},
      {"inventory_close_esc.json", "Esc at 50"},
      {"inventory_close_button.json", "a click on the close button at 52"},
  };
  for (const Case& c : cases) {
    Result r = Play({.replay = c.replay, .frames = 160});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.isObject()) << r.output;
    EXPECT_EQ(r.report["screen"].asString(""), "none") << c.how;
    EXPECT_GT(r.report["player"]["position"][2].asFloat(), kStartZ + 1.5f) << "he walks again after " << c.how;
    EXPECT_GT(r.report["time"].asFloat(), 2.5f) << "the Esc that closes a screen does not pause the game too";
  }
}

TEST(Inventory, EveryPileGoesInWithItsWholeCount) {
  Result r = Play({.replay = "gameplay_every_pile.json", .frames = 1045});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.isObject()) << r.output;
  // What the scene lays out ahead of the start.
  const std::pair<const char*, int> piles[] = {{"Axe", 1},   {"Pickaxe", 1}, {"Water Bottle", 1},
                                               {"Wood", 5},  {"Stone", 4},   {"Apple", 3}};
  for (const auto& [item, count] : piles) EXPECT_EQ(Carried(r.report, item), count) << item << "\n" << r.report.Dump(2);
}

TEST(Inventory, AToolOnTheHotbarIsTakenInHandWithItsNumber) {
  // Picks up the axe, moves it to the hotbar with a shift-click, closes the inventory, presses
  // 2 (an empty slot) and then 1.
  Result r = Play({.replay = "gameplay_equip_from_hotbar.json", .frames = 185});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.isObject()) << r.output;
  EXPECT_EQ(r.report["hotbar"][size_t{0}]["name"].asString(""), "Axe") << r.report.Dump(2);
  EXPECT_EQ(r.report["selectedHotbarSlot"].asInt(), 0);
  EXPECT_EQ(r.report["player"]["held"]["name"].asString(""), "Axe");
  EXPECT_EQ(r.report["screen"].asString(""), "none");
}

// A start, a right click and the inventory opened and closed: the texts meant for developers
// show only with --log-level debug, and every run starts a log of its own.
TEST(Inventory, DeveloperTextsOnlyAtDebugLevelAndEachRunHasItsLog) {
  DataDir data;
  const char* texts[] = {"HotbarEsyalar_", "] close", "Inventory Closed", "[debug]"};
  Result quiet = Play({.replay = "inventory_developer_texts.json", .frames = 60, .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  for (const char* text : texts) EXPECT_EQ(quiet.output.find(text), std::string::npos) << text << "\n" << quiet.output;

  Result chatty = Play({.replay = "inventory_developer_texts.json",
                        .frames = 60,
                        .dataDir = data.path(),
                        .extra = "--log-level debug",
                        .screenshot = false});
  ASSERT_EQ(chatty.exitCode, 0) << chatty.output;
  for (const char* text : texts) EXPECT_NE(chatty.output.find(text), std::string::npos) << text << "\n" << chatty.output;

  // The quiet run's log moved aside for the debug run's.
  const std::string previous = ReadFile(data.path() + "/thornvale.1.log");
  const std::string latest = ReadFile(data.path() + "/thornvale.log");
  EXPECT_NE(previous.find("Loaded scene 'Gameplay'"), std::string::npos) << previous;
  EXPECT_EQ(previous.find("HotbarEsyalar_"), std::string::npos) << previous;
  EXPECT_NE(latest.find("HotbarEsyalar_"), std::string::npos) << latest;
  EXPECT_FALSE(std::filesystem::exists(data.path() + "/thornvale.2.log"));
}

}  // namespace Thornvale::Playtest

namespace Thornvale::Playtest {

TEST(Inventory, ADroppedToolLiesInTheWorldAndThePilesItHitsStay) {
  // Picks up the axe, looks up again, opens the inventory, chooses the axe and presses Drop in its
  // details, closes the inventory and waits five seconds for it to come to rest.
  Result r = Play({.replay = "drop_the_axe.json", .frames = 400});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Carried(r.report, "Axe"), 0) << r.report.Dump(2);
  int axes = 0, wood = 0;
  for (const JsonValue& item : r.report["looseItems"].items()) {
    if (item["name"].asString("") == "Axe") ++axes;
    if (item["name"].asString("") == "Wood") wood += item["count"].asInt();
    // Nothing falls through the ground: every loose item rests near the surface of the start.
    EXPECT_GT(item["position"][size_t{1}].asFloat(), 7.5f) << item.Dump();
  }
  EXPECT_EQ(axes, 1) << "the dropped axe is still in the world";
  EXPECT_EQ(wood, 5) << "the pile it may have knocked is still there, whole";
}

}  // namespace Thornvale::Playtest
