// The thornvale binary, run headless as CI and players run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/options.h"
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

TEST_F(BinaryTest, HeadlessRunPrintsASummaryAndExitsZero) {
  auto r = RunBinary("--headless --frames 120 " + DataDir());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("thornvale: 120 frames of scene 'Gameplay'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("player at ("), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  EXPECT_TRUE(fs::exists(dir / "thornvale.log"));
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
  ASSERT_TRUE(ParseOptions({"--headless"}, headless, error)) << error;
  EXPECT_TRUE(headless.headless);
}
