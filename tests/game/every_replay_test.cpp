// Every recorded replay in tests/replays plays to its end on both scenes through the real binary:
// under the sanitizer build this is the whole game, driven by input, checked for memory faults.
// One test per replay and scene, so CTest runs them side by side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/data/json.h"
#include "tests/game/run_binary.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameTime = 0.0166667;

std::vector<std::string> Replays() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(THORNVALE_SOURCE_DIR) / "tests" / "replays", ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The last frame a timeline names (a "time" counts in frames of kFrameTime), so the run lasts as
// long as the replay.
int LastFrame(const JsonValue& timeline) {
  int last = 0;
  for (const JsonValue& e : timeline["events"].items()) {
    last = std::max(last, e["frame"].asInt(0));
    if (e["time"].isNumber()) last = std::max(last, static_cast<int>(std::ceil(e["time"].asDouble() / kFrameTime)));
  }
  return last;
}

class EveryReplayTest : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

TEST_P(EveryReplayTest, PlaysToTheEnd) {
  const auto& [name, scene] = GetParam();
  const fs::path replay = fs::path(THORNVALE_SOURCE_DIR) / "tests" / "replays" / (name + ".json");
  std::string error;
  auto timeline = JsonValue::LoadFile(replay.string(), error);
  ASSERT_TRUE(timeline) << error;
  const int frames = LastFrame(*timeline) + 10;
  const fs::path data =
      fs::temp_directory_path() / ("thornvale-replay-" + std::to_string(::getpid()) + "-" + name + "-" + scene);
  fs::remove_all(data);
  auto r = Testing::RunBinary("--headless --fixed-dt " + std::to_string(kFrameTime) + " --frames " +
                              std::to_string(frames) + " --scene " + scene + " --replay " + replay.string() +
                              " --data-dir " + data.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // A replay may lead elsewhere (home to the menu); it still plays all its frames.
  EXPECT_NE(r.output.find(std::to_string(frames) + " frames of scene '"), std::string::npos) << r.output;
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Replays, EveryReplayTest,
                         ::testing::Combine(::testing::ValuesIn(Replays()),
                                            ::testing::Values(std::string("Gameplay"), std::string("movement-test"))),
                         [](const auto& run) {
                           std::string id = std::get<0>(run.param) + "_on_" + std::get<1>(run.param);
                           for (char& c : id)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return id;
                         });

}  // namespace
}  // namespace Thornvale
