// The movement-test scene played end to end by the real binary from a recorded replay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "game/scenes/movement_test.h"
#include "tests/game/run_binary.h"

namespace fs = std::filesystem;

namespace {

using Thornvale::Testing::BinaryRun;
using Thornvale::Testing::RunBinary;

TEST(MovementReplayTest, LadderReplayLeavesThePlayerOnTopOfTheLedge) {
  fs::path dir = fs::temp_directory_path() / ("thornvale-ladder-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string replay = std::string(THORNVALE_SOURCE_DIR) + "/tests/replays/ladder_climb.json";
  BinaryRun r = RunBinary("--headless --scene movement-test --replay " + replay + " --fixed-dt 0.0166667 --frames 450" +
                    " --data-dir " + dir.string());
  fs::remove_all(dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("450 frames of scene 'movement-test'"), std::string::npos) << r.output;

  std::smatch m;
  const std::regex at(R"(player at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
  ASSERT_TRUE(std::regex_search(r.output, m, at)) << r.output;
  const float x = std::stof(m[1]), y = std::stof(m[2]), z = std::stof(m[3]);
  using namespace Thornvale::MovementTestLayout;
  // Standing on the ledge, past the ladder, not still hanging on it or back on the ground.
  EXPECT_NEAR(y, kLedgeHeight, 0.1f) << r.output;
  EXPECT_GT(z, kLedgeFaceZ + 0.5f) << r.output;
  EXPECT_NEAR(x, 0.f, 0.5f) << r.output;
}

}  // namespace
