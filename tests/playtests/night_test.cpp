// Day and night as a player meets them: the light of noon, dusk and midnight, and a night slept
// through in the sleeping bag by the start.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/image_io.h"
#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

// Mean brightness (0..255) of the world part of a screenshot: the top three quarters, above the HUD.
float WorldBrightness(const std::string& shot) {
  std::vector<Color32> px;
  int w = 0, h = 0;
  if (!ImageIO::DecodeFile(shot, px, w, h) || w == 0) return -1;
  double sum = 0;
  const int rows = h * 3 / 4;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32& c = px[static_cast<size_t>(y) * w + x];
      sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
  return static_cast<float>(sum / (static_cast<double>(rows) * w));
}

}  // namespace

TEST(Night, SleepingInTheBagAtTenWakesAtEightBackOnHisFeetWithTheBagAsRespawnPoint) {
  Result r = Play({.replay = "sleep_in_the_bag.json", .frames = 900, .extra = "--time 22:00"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue& time = r.report["timeOfDay"];
  EXPECT_EQ(time["hour"].asInt(), 8) << r.report.Dump(2);
  EXPECT_EQ(time["state"].asString(""), "Day");
  EXPECT_FALSE(r.report["sleep"]["sleeping"].asBool(true));
  const JsonValue& respawn = r.report["sleep"]["respawnPoint"];
  ASSERT_TRUE(respawn.isArray()) << "the bag is his place to come back to";
  const JsonValue& at = r.report["player"]["position"];
  EXPECT_NEAR(at.items()[0].asFloat(), 0.f, 0.05f) << "he gets up where he stood";
  EXPECT_NEAR(at[2].asFloat(), -20.f, 0.05f);
  EXPECT_NEAR(respawn.items()[0].asFloat(), 2.8f, 0.1f) << "beside the bag, which lies 1.8 m to his right";
  EXPECT_TRUE(r.report["player"]["alive"].asBool());
}

TEST(Night, NoonDuskAndMidnightLookLikeThemselvesAndMidnightIsNeverBlack) {
  struct Moment {
    const char* time;
    const char* state;
    float brightness = 0;
    std::string shot;
  };
  Moment moments[] = {{"12:00", "Day"}, {"18:30", "Night"}, {"00:00", "Night"}};
  for (Moment& m : moments) {
    Result r = Play({.replay = "look_at_the_camp.json", .frames = 40, .extra = std::string("--time ") + m.time});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["timeOfDay"]["state"].asString(""), m.state) << m.time;
    m.shot = r.shot;
    if (!r.shot.empty()) m.brightness = WorldBrightness(r.shot);
  }
  if (moments[0].shot.empty()) GTEST_SKIP() << "this build draws no pictures";
  EXPECT_GT(moments[0].brightness, moments[1].brightness + 20) << "dusk is darker than noon";
  EXPECT_GT(moments[0].brightness, moments[2].brightness + 40) << "midnight is much darker than noon";
  EXPECT_GT(moments[2].brightness, 12) << "the night is dark, not black: the ground stays visible";
  EXPECT_LT(moments[2].brightness, 70) << "and dark enough that a light matters";
}

}  // namespace Thornvale::Playtest
