// Moving about as a player does: walking, running until out of breath, jumping, falling from the
// yard's ledge and tower, the yard's ramp, and walking up the world's rim to its edge.
#include <gtest/gtest.h>

#include "game/scenes/gameplay.h"
#include "game/scenes/movement_test.h"
#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

const JsonValue& Player(const Result& r) { return r.report["player"]; }
float Coord(const Result& r, int i) { return Player(r)["position"][i].asFloat(); }

// The start of a game is at z = -20 on the gameplay scene, facing +z; the axe lies 2.5 m ahead.
constexpr float kStartZ = -20;

void ExpectPlayed(const Result& r) {
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.report.isObject()) << r.output;
  ASSERT_TRUE(Player(r).isObject()) << r.report.Dump(2);
}

TEST(Movement, WalkStraightOnOverTheAxeWithoutBeingShoved) {
  Result r = Play({.replay = "walk.json", .frames = 220});
  ExpectPlayed(r);
  EXPECT_GT(Coord(r, 2), kStartZ + 10) << "three seconds of walking at 4 m/s";
  EXPECT_LT(Coord(r, 2), kStartZ + 13);
  EXPECT_NEAR(Coord(r, 0), 0.f, 0.02f) << "the axe in the way does not push him aside";
  EXPECT_TRUE(Player(r)["grounded"].asBool());
  EXPECT_FLOAT_EQ(Player(r)["health"].asFloat(), 100.f);
}

TEST(Movement, RunUntilStaminaEndsThenWalkOn) {
  Result r = Play({.replay = "run_out_of_stamina.json", .frames = 330});
  ExpectPlayed(r);
  EXPECT_LT(Player(r)["stamina"].asFloat(), 1.f) << r.report.Dump(2);
  // 5.5 s: walking all along covers about 21 m, running all along about 39 m; running until the
  // stamina is spent (about 3.3 s) and walking on lands in between.
  const float covered = Coord(r, 2) - kStartZ;
  EXPECT_GT(covered, 27.f);
  EXPECT_LT(covered, 35.f);
  EXPECT_FLOAT_EQ(Player(r)["health"].asFloat(), 100.f);
}

TEST(Movement, JumpTenTimesUnhurt) {
  Result r = Play({.replay = "jump_ten_times.json", .frames = 640});
  ExpectPlayed(r);
  EXPECT_FLOAT_EQ(Player(r)["health"].asFloat(), 100.f);
  EXPECT_LT(Player(r)["stamina"].asFloat(), 80.f) << "the jumps happened";
  EXPECT_TRUE(Player(r)["alive"].asBool());
}

// Up the ladder onto the 3 m ledge and on off its far side: a little hurt.
TEST(Movement, FallOffTheYardsLedge) {
  Result r = Play({.replay = "yard_ledge_fall.json", .frames = 600, .scene = "movement-test"});
  ExpectPlayed(r);
  EXPECT_LT(Coord(r, 1), 0.1f) << "down on the ground";
  EXPECT_GT(Coord(r, 2), MovementTestLayout::kLedgeFaceZ + 6) << "past the ledge";
  const float health = Player(r)["health"].asFloat();
  EXPECT_GT(health, 85.f);
  EXPECT_LT(health, 97.f);
}

// Up the ladder of the 10 m tower and off its far side: badly hurt, alive. The shot shows the HUD.
TEST(Movement, FallOffTheYardsTower) {
  Result r = Play({.replay = "yard_tower_fall.json", .frames = 1230, .scene = "movement-test"});
  ExpectPlayed(r);
  EXPECT_LT(Coord(r, 1), 0.1f);
  EXPECT_GT(Coord(r, 2), MovementTestLayout::kTowerFaceZ + 3) << "past the tower";
  const float health = Player(r)["health"].asFloat();
  EXPECT_GT(health, 30.f);
  EXPECT_LT(health, 55.f);
  EXPECT_TRUE(Player(r)["alive"].asBool());
}

// Walking into the 40° ramp gets a little way up and leaves him at its foot, never thrown back.
TEST(Movement, WalkIntoTheYardsRamp) {
  Result r = Play({.replay = "yard_ramp.json", .frames = 480, .scene = "movement-test"});
  ExpectPlayed(r);
  EXPECT_NEAR(Coord(r, 0), -7.f, 0.3f);
  EXPECT_GT(Coord(r, 2), 2.f) << "at the ramp's foot (z = 3), not thrown back across the yard";
  EXPECT_LT(Coord(r, 2), 4.f);
  EXPECT_FLOAT_EQ(Player(r)["health"].asFloat(), 100.f);
}

// Up the world's rim to its edge: stopped there, on his feet, unhurt.
TEST(Movement, WalkToTheWorldsEdge) {
  Result r = Play({.replay = "walk_to_the_edge.json", .frames = 480, .scene = "world-edge"});
  ExpectPlayed(r);
  // The edge is the terrain's side at z = -200.
  EXPECT_GT(Coord(r, 2), -200.f);
  EXPECT_LT(Coord(r, 2), -199.f) << "he reached it";
  EXPECT_GT(Coord(r, 1), 10.f) << "up on the rim";
  EXPECT_TRUE(Player(r)["grounded"].asBool());
  EXPECT_FLOAT_EQ(Player(r)["health"].asFloat(), 100.f);
  EXPECT_TRUE(Player(r)["alive"].asBool());
}

}  // namespace
}  // namespace Thornvale::Playtest
