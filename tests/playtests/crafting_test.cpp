// A camp's worth of work from the start of a game: take stone, wood and ore from the crates, craft
// an axe through the queue, cook meat on the campfire, smelt ore in the furnace, mend a worn
// pickaxe on the anvil, put stone in a storage box; quit, continue, and find it all again.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

const JsonValue* Named(const JsonValue& list, const std::string& name) {
  for (const JsonValue& e : list.items())
    if (e["name"].asString("") == name) return &e;
  return nullptr;
}

// Units of `item` in a list of slots (null for empty ones).
int Units(const JsonValue& slots, const std::string& item) {
  int n = 0;
  for (const JsonValue& s : slots.items())
    if (!s.isNull() && s["name"].asString("") == item) n += s["count"].asInt();
  return n;
}

// What the camp holds, checked the same after play and after continuing.
void ExpectTheCamp(const JsonValue& report, const char* when) {
  SCOPED_TRACE(when);
  const JsonValue* campfire = Named(report["stations"], "Camp Campfire");
  const JsonValue* furnace = Named(report["stations"], "Camp Furnace");
  const JsonValue* anvil = Named(report["stations"], "Camp Anvil");
  const JsonValue* box = Named(report["boxes"], "Storage Box A");
  ASSERT_TRUE(campfire && furnace && anvil && box) << report.Dump(2);
  EXPECT_EQ(Units((*campfire)["products"], "Cooked Meat"), 2) << "two of the three pieces cooked so far";
  EXPECT_EQ((*campfire)["input"]["name"].asString(""), "Raw Meat");
  EXPECT_EQ((*campfire)["input"]["count"].asInt(), 1);
  EXPECT_EQ((*campfire)["fuel"]["name"].asString(""), "Log") << "the rest of the fuel stays";
  EXPECT_GE(Units((*furnace)["products"], "Iron Ingot"), 1);
  EXPECT_EQ((*furnace)["input"]["name"].asString(""), "Iron Ore");
  EXPECT_EQ((*anvil)["result"]["name"].asString(""), "Pickaxe");
  EXPECT_FLOAT_EQ((*anvil)["result"]["durability"].asFloat(), 100.f);
  EXPECT_TRUE((*anvil)["input"].isNull());
  EXPECT_EQ(Units((*box)["slots"], "Stone"), 11) << "15 taken, 2 for the axe, 2 for the repair";
}

TEST(Crafting, GatherCraftCookSmeltRepairAndStoreThenContinue) {
  DataDir dir;
  Result play = Play({.replay = "crafting_camp.json", .frames = 1800, .dataDir = dir.path()});
  ASSERT_EQ(play.exitCode, 0) << play.output;
  ASSERT_TRUE(play.report.isObject()) << play.output;
  const JsonValue& r = play.report;
  EXPECT_EQ(r["screen"].asString(""), "none") << "every screen closed again";
  EXPECT_EQ(Carried(r, "Axe"), 1) << "crafted through the queue";
  EXPECT_EQ(r["craftingQueue"].size(), 0u) << r["craftingQueue"].Dump(2);
  const JsonValue* ore = Named(r["boxes"], "Ore Crate");
  ASSERT_NE(ore, nullptr);
  EXPECT_EQ(Units((*ore)["slots"], "Stone"), 0) << "the stone was gathered";
  EXPECT_EQ(Units((*ore)["slots"], "Wood"), 0) << "the wood was gathered";
  EXPECT_EQ(Carried(r, "Wood"), 10 - 3 - 2) << "the axe and the repair took theirs";
  ExpectTheCamp(r, "after play");

  // Quit saved it; continuing starts the scene again from the store.
  Result again = Play({.frames = 30, .dataDir = dir.path()});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  ASSERT_TRUE(again.report.isObject()) << again.output;
  ExpectTheCamp(again.report, "after continuing");
  EXPECT_EQ(Carried(again.report, "Axe"), 1) << "the crafted axe came back with the inventory";
  EXPECT_EQ(Carried(again.report, "Wood"), 5);
}

}  // namespace
}  // namespace Thornvale::Playtest
