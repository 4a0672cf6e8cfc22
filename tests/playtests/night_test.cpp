// Day and night as a player meets them: the light of noon, dusk and midnight, and a night slept
// through in the sleeping bag by the start.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/image_io.h"
#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

// Mean brightness (0..255) of a part of a screenshot, given in fractions of its size. The
// default is the world above the HUD: the top three quarters.
float Brightness(const std::string& shot, float x0 = 0, float y0 = 0, float x1 = 1, float y1 = 0.75f) {
  std::vector<Color32> px;
  int w = 0, h = 0;
  if (!ImageIO::DecodeFile(shot, px, w, h) || w == 0) return -1;
  double sum = 0;
  int n = 0;
  for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
    for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x, ++n) {
      const Color32& c = px[static_cast<size_t>(y) * w + x];
      sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
  return n ? static_cast<float>(sum / n) : -1;
}

}  // namespace

TEST(Night, SleepingInTheBagAtTenWakesAtEightBackOnHisFeetWithTheBagAsRespawnPoint) {
  // Walks a few steps ahead and to the right, past the camp's anvil, to the bag and uses it.
  Result r = Play({.replay = "sleep_in_the_bag.json", .frames = 950, .extra = "--time 22:00"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue& time = r.report["timeOfDay"];
  EXPECT_EQ(time["hour"].asInt(), 8) << r.report.Dump(2);
  EXPECT_EQ(time["state"].asString(""), "Day");
  EXPECT_FALSE(r.report["sleep"]["sleeping"].asBool(true));
  const JsonValue& respawn = r.report["sleep"]["respawnPoint"];
  ASSERT_TRUE(respawn.isArray()) << "the bag is his place to come back to";
  const JsonValue& at = r.report["player"]["position"];
  EXPECT_NEAR(at.items()[0].asFloat(), 1.81f, 0.1f) << "he gets up where he stood";
  EXPECT_NEAR(at[2].asFloat(), -18.3f, 0.1f);
  EXPECT_NEAR(respawn.items()[0].asFloat(), 5.0f, 0.1f) << "beside the bag, which lies 4 m right of the start";
  EXPECT_NEAR(respawn[2].asFloat(), -18.8f, 0.1f);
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
    if (!r.shot.empty()) m.brightness = Brightness(r.shot);
  }
  if (moments[0].shot.empty()) GTEST_SKIP() << "this build draws no pictures";
  EXPECT_GT(moments[0].brightness, moments[1].brightness + 20) << "dusk is darker than noon";
  EXPECT_GT(moments[0].brightness, moments[2].brightness + 40) << "midnight is much darker than noon";
  EXPECT_GT(moments[2].brightness, 12) << "the night is dark, not black: the ground stays visible";
  EXPECT_LT(moments[2].brightness, 70) << "and dark enough that a light matters";
}

TEST(Night, AtMidnightTheTorchInHandLightsTheGroundAhead) {
  // Picks up the torch lying by the lantern, shift-clicks it onto the hotbar and takes it in hand
  // with 1; the other run takes slot 2 (empty) instead and stays in the dark.
  Result lit = Play({.replay = "torch_at_midnight.json", .frames = 160, .extra = "--time 00:00"});
  Result dark = Play({.replay = "torch_stowed_at_midnight.json", .frames = 160, .extra = "--time 00:00"});
  ASSERT_EQ(lit.exitCode, 0) << lit.output;
  ASSERT_EQ(dark.exitCode, 0) << dark.output;
  EXPECT_EQ(lit.report["player"]["held"]["name"].asString(""), "Torch") << lit.report.Dump(2);
  EXPECT_TRUE(dark.report["player"]["held"].isNull());
  if (lit.shot.empty()) GTEST_SKIP() << "this build draws no pictures";
  // The ground left of the held torch, between the HUD and the horizon.
  const float withTorch = Brightness(lit.shot, 0.05f, 0.55f, 0.55f, 0.8f);
  const float without = Brightness(dark.shot, 0.05f, 0.55f, 0.55f, 0.8f);
  EXPECT_GT(withTorch, without + 8) << withTorch << " against " << without;
}

}  // namespace Thornvale::Playtest
