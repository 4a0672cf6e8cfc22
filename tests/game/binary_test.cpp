// The thornvale binary, run headless as CI and players run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "game/options.h"
#include "platform/render/image_io.h"
#include "platform/prefs/prefs.h"
#include "tests/game/run_binary.h"

using namespace Thornvale;
namespace fs = std::filesystem;

namespace {

using Testing::RunBinary;

class BinaryTest : public ::testing::Test {
 protected:
  BinaryTest() {
    dir = fs::temp_directory_path() / ("thornvale-bin-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  ~BinaryTest() override { fs::remove_all(dir); }
  std::string DataDir() const { return "--data-dir " + dir.string(); }
  fs::path dir;
};

}  // namespace

TEST_F(BinaryTest, AGameStartsAtTheSplash) {
  auto r = RunBinary("--headless --frames 10 " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("thornvale: 10 frames of scene 'Splash'"), std::string::npos) << r.output;
}

TEST_F(BinaryTest, HeadlessRunPrintsASummaryAndExitsZero) {
  auto r = RunBinary("--headless --scene Gameplay --frames 120 " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("thornvale: 120 frames of scene 'Gameplay'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("player at ("), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  EXPECT_TRUE(fs::exists(dir / "thornvale.log"));
}

// Sounds and icons are made once and kept in the cache folder; a start with them cached plays the
// same, and damaged entries are made again.
TEST_F(BinaryTest, GeneratedContentIsCachedAndDamagedEntriesAreMadeAgain) {
  const fs::path cache = dir / "cache";
  struct CacheHome {
    std::string before = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    explicit CacheHome(const fs::path& p) { ::setenv("XDG_CACHE_HOME", p.c_str(), 1); }
    ~CacheHome() { ::setenv("XDG_CACHE_HOME", before.c_str(), 1); }
  } home(cache);
  // The summary line without its wall-clock time.
  auto summary = [](const std::string& out) {
    size_t at = out.find("thornvale: ");
    std::string line = at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    return std::regex_replace(line, std::regex(" in [0-9.]+ s,"), ",");
  };
  // The navigation mesh is built on a worker and stored only when the build ends, which a run of
  // 30 frames may or may not see on a loaded machine; its cache has a test of its own.
  auto entries = [&] {
    std::map<std::string, std::uintmax_t> sizes;
    for (auto& e : fs::directory_iterator(cache / "thornvale"))
      if (e.path().filename().string().rfind("navmesh-", 0) != 0) sizes[e.path().filename().string()] = e.file_size();
    return sizes;
  };
  auto cold = RunBinary("--headless --scene Gameplay --frames 30 " + DataDir());
  ASSERT_EQ(cold.exitCode, 0) << cold.output;
  auto made = entries();
  ASSERT_GT(made.size(), 20u);
  EXPECT_EQ(std::count_if(made.begin(), made.end(), [](auto& e) { return e.first.rfind("icons-", 0) == 0; }), 1);

  auto warm = RunBinary("--headless --scene Gameplay --frames 30 " + DataDir());
  ASSERT_EQ(warm.exitCode, 0) << warm.output;
  EXPECT_EQ(summary(warm.output), summary(cold.output));
  EXPECT_EQ(entries(), made);

  for (auto& [name, size] : made) fs::resize_file(cache / "thornvale" / name, size / 2);
  auto repaired = RunBinary("--headless --scene Gameplay --frames 30 " + DataDir());
  ASSERT_EQ(repaired.exitCode, 0) << repaired.output;
  EXPECT_EQ(summary(repaired.output), summary(cold.output));
  EXPECT_EQ(entries(), made) << "every damaged entry was written again whole";
}

// The phone's path: the game itself on an OpenGL ES 3.0 context (Mesa, offscreen), its gameplay
// picture checked for what it shows: sky above, grass below, the HUD over them.
TEST_F(BinaryTest, GameplayOnOpenGLES30ShowsSkyGroundAndHud) {
#if defined(__SANITIZE_ADDRESS__)
  // A sanitized binary reports the GL driver's own allocations as leaks when it exits (the test
  // programs keep the driver loaded for their suppressions; the game does not). The ES device is
  // still checked under the sanitizers in-process by the GL render tests.
  GTEST_SKIP() << "the sanitized game binary does not draw";
#endif
  const fs::path shot = dir / "gles.png";
  // Mesa offers a later ES unless told; phones' floor is 3.0.
  ::setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  auto r = RunBinary("--gles --scene Gameplay --frames 20 --draw-last-only --fixed-dt 0.0166667 --screenshot " + shot.string() + " " +
                     DataDir());
  ::unsetenv("MESA_GLES_VERSION_OVERRIDE");
  if (r.output.find("no display") != std::string::npos || r.output.find("could not create an OpenGL") != std::string::npos)
    GTEST_SKIP() << "no GL context here: " << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("OpenGL ES 3.0"), std::string::npos) << "the renderer runs on ES 3.0: " << r.output;
  std::vector<Color32> px;
  int w = 0, h = 0;
  ASSERT_TRUE(ImageIO::DecodeFile(shot.string(), px, w, h));
  auto at = [&](float fx, float fy) { return px[static_cast<size_t>(fy * (h - 1)) * w + static_cast<size_t>(fx * (w - 1))]; };
  // Averages over a band, so a tree or a blade of grass in the way does not decide.
  auto band = [&](float y0, float y1) {
    long red = 0, green = 0, blue = 0, n = 0;
    for (float y = y0; y < y1; y += 0.02f)
      for (float x = 0.02f; x < 0.98f; x += 0.02f) {
        Color32 c = at(x, y);
        red += c.r, green += c.g, blue += c.b, ++n;
      }
    return std::array<long, 3>{red / n, green / n, blue / n};
  };
  auto sky = band(0.12f, 0.2f), ground = band(0.7f, 0.8f);
  EXPECT_GT(sky[2], sky[0] + 40) << "blue sky at the top";
  EXPECT_GT(ground[1], ground[0] + 30) << "green ground below";
  EXPECT_GT(ground[1], ground[2] + 30);
  Color32 health = at(0.15f, 0.826f);  // the health bar, bottom left, between its label and its number
  EXPECT_GT(health.r, 150) << "the HUD is drawn over the world";
  EXPECT_LT(health.g, 100);
}

TEST_F(BinaryTest, DamagedSaveDoesNotStopTheGame) {
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.db") << "garbage garbage garbage garbage garbage garbage garbage garbage garbage";
  auto r = RunBinary("--headless --frames 10 " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("could not be read"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir / "prefs.db.damaged-1"));
}

TEST_F(BinaryTest, TheUIScaleIsRememberedForLaterRuns) {
  auto r = RunBinary("--headless --frames 2 --ui-scale 1.2 " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(Prefs::Open((dir / "prefs.db").string()));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("UIScale"), 1.2f);
  Prefs::Close();
}

TEST_F(BinaryTest, BadCommandLinesAreRefusedWithTheUsage) {
  for (const char* args : {"--frames -3", "--frames", "--fixed-dt 0", "--bogus", "--scene Nowhere --headless",
                           "--autosave -1", "--vitals 50,50", "--vitals 50,x,50", "--vitals 50,50,101",
                           "--log-level loud", "--ui-scale 2"}) {
    auto r = RunBinary(std::string(args) + " " + DataDir());
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
  }
  // Values no frame count, seed or frame length can hold, and a screenshot a headless run would
  // only fail to take after playing: refused before anything runs, with the usage.
  // (Headless and one frame long, so a value wrongly accepted shows as a short run, not a hang.)
  for (const char* args : {"--frames 1e10", "--seed 1e30 --frames 1", "--seed nan --frames 1", "--fixed-dt nan --frames 1",
                           "--screenshot s.png --frames 1"}) {
    auto r = RunBinary("--headless " + std::string(args) + " " + DataDir());
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("Usage: thornvale"), std::string::npos) << args << "\n" << r.output;
    EXPECT_EQ(r.output.find("frames of scene"), std::string::npos) << args << " played\n" << r.output;
  }
  auto help = RunBinary("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--replay FILE"), std::string::npos);
}

TEST_F(BinaryTest, AnUnwritableRecordingIsRefusedBeforePlaying) {
  auto r = RunBinary("--headless --frames 600 --record /nonexistent/folder/r.json " + DataDir());
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("Input cannot be recorded: '/nonexistent/folder/r.json' cannot be written"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("frames of scene"), std::string::npos) << "nothing was played\n" << r.output;
}

TEST(OptionsTest, NumbersOutOfRangeAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--frames", "1e10"}, "--frames needs a whole number of frames, not '1e10'"},
      {{"--frames", "nan"}, "--frames needs a whole number of frames, not 'nan'"},
      {{"--frames", "2.5"}, "--frames needs a whole number of frames, not '2.5'"},
      {{"--seed", "1e30"}, "--seed needs a whole number from 0 to 18446744073709551615, not '1e30'"},
      {{"--seed", "nan"}, "--seed needs a whole number from 0 to 18446744073709551615, not 'nan'"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--fixed-dt", "nan"}, "--fixed-dt needs seconds between 0 and 1, not 'nan'"},
      {{"--fixed-dt", "1e-300"}, "--fixed-dt needs seconds between 0 and 1"},
      {{"--headless", "--screenshot", "s.png"}, "--screenshot needs the GL renderer"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[1];
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--seed", "18446744073709551615", "--frames", "2147483647"}, o, error)) << error;
  EXPECT_EQ(*o.seed, 18446744073709551615ull) << "exact, not rounded through a double";
  EXPECT_EQ(o.frames, 2147483647);
}

TEST(OptionsTest, ParsesEveryOption) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--frames", "5", "--fixed-dt", "0.02", "--scene", "movement-test", "--replay", "r.json",
                            "--screenshot", "s.png", "--seed", "7", "--log-level", "debug"},
                           o, error))
      << error;
  EXPECT_EQ(o.frames, 5);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.scene, "movement-test");
  EXPECT_EQ(o.replay, "r.json");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(*o.seed, 7u);
  EXPECT_EQ(o.logLevel, LogLevel::Debug);
  EXPECT_EQ(Options{}.logLevel, LogLevel::Info) << "developer texts stay out of normal play";
  Options headless;
  ASSERT_TRUE(ParseOptions({"--headless", "--gles"}, headless, error)) << error;
  EXPECT_TRUE(headless.headless);
  EXPECT_TRUE(headless.gles);
}
