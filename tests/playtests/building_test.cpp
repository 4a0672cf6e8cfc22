// Building a house from a new game: a foundation, three walls and a doorway with a door, a floor
// and a roof, chosen in the building wheel and snapped together; quit, continue and find it as
// built; then fell the foundation with an axe, watch the house come down with it, and find it
// still gone after another restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

// "Wall:Placed" -> count, over the report's pieces.
std::map<std::string, int> Pieces(const JsonValue& report) {
  std::map<std::string, int> out;
  for (const JsonValue& p : report["building"]["pieces"].items())
    ++out[p["kind"].asString("") + ":" + p["state"].asString("")];
  return out;
}

const std::map<std::string, int> kHouse = {{"Foundation:Placed", 1}, {"Wall:Placed", 3}, {"Doorway:Placed", 1},
                                           {"Door:Placed", 1},       {"Floor:Placed", 1}, {"Roof:Placed", 1}};

void ExpectTheHouse(const JsonValue& report, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(Pieces(report), kHouse) << report["building"].Dump(2);
  EXPECT_EQ(report["building"]["groups"].asInt(), 1) << "one building";
  for (const JsonValue& p : report["building"]["pieces"].items()) {
    EXPECT_TRUE(p["grouped"].asBool(false)) << p.Dump();
    EXPECT_EQ(p["attached"].asBool(false), p["kind"].asString("") != "Foundation") << p.Dump();
    EXPECT_EQ(p["material"].asString(""), "Wood");
  }
}

TEST(Building, BuildAHouseQuitContinueThenFellTheFoundationAndTheHouseStaysDown) {
  DataDir dir;
  Result built = Play({.replay = "building_house.json", .frames = 460, .dataDir = dir.path(),
                       .extra = "--give \"Hotbar/Building Plan:1,Wood:60\""});
  ASSERT_EQ(built.exitCode, 0) << built.output;
  ASSERT_TRUE(built.report.isObject()) << built.output;
  ExpectTheHouse(built.report, "as built");
  EXPECT_EQ(Carried(built.report, "Wood"), 60 - 4 - 3 * 4 - 2 - 3 - 4) << "each piece took its wood";

  Result continued = Play({.frames = 30, .dataDir = dir.path()});
  ASSERT_EQ(continued.exitCode, 0) << continued.output;
  ExpectTheHouse(continued.report, "after continuing");
  // Where each kind stood, to the centimetre.
  auto where = [](const JsonValue& r) {
    std::map<std::string, std::vector<std::vector<int>>> at;
    for (const JsonValue& p : r["building"]["pieces"].items()) {
      std::vector<int> cm;
      for (const JsonValue& v : p["position"].items()) cm.push_back(static_cast<int>(std::lround(v.asFloat() * 100)));
      at[p["kind"].asString("")].push_back(cm);
    }
    for (auto& [kind, list] : at) std::sort(list.begin(), list.end());
    return at;
  };
  EXPECT_EQ(where(continued.report), where(built.report));

  Result felled = Play({.replay = "building_destroy_foundation.json", .frames = 1000, .dataDir = dir.path(),
                        .extra = "--give Hotbar/Axe:1"});
  ASSERT_EQ(felled.exitCode, 0) << felled.output;
  EXPECT_TRUE(Pieces(felled.report).empty()) << "what stood on the foundation came down with it: "
                                              << felled.report["building"].Dump(2);
  EXPECT_LT(felled.report["player"]["held"]["durability"].asFloat(), 100.f) << "the axe did the work";

  Result again = Play({.frames = 30, .dataDir = dir.path()});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(Pieces(again.report).empty()) << "the collapse was saved: " << again.report["building"].Dump(2);
}

// A new game opens with the tutorial's story box ("Got it (Enter)"). With the building plan in
// hand, B opens the wheel on the base pieces, Enter opens them and Enter takes the first: the
// foundation is in front of the player and the box is still there, for Enter once the wheel is
// closed.
TEST(Building, TheWheelOpensOnPiecesAndItsEnterIsNotTheStoryBoxs) {
  struct Case {
    int frames;
    bool storyOpen;
  };
  for (const Case c : {Case{65, true}, Case{80, false}}) {
    SCOPED_TRACE(c.frames);
    Result r = Play({.replay = "building_wheel_over_the_story.json", .frames = c.frames,
                     .extra = "--give \"Hotbar/Building Plan:1,Wood:10\""});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const JsonValue& building = r.report["building"];
    EXPECT_EQ(building["preview"]["piece"].asString(""), "Foundation") << building.Dump(2);
    EXPECT_FALSE(building["wheelOpen"].asBool(true));
    EXPECT_EQ(r.report["shell"]["tutorial"]["dialogueOpen"].asBool(!c.storyOpen), c.storyOpen) << r.report["shell"].Dump(2);
  }
}

}  // namespace
}  // namespace Thornvale::Playtest
