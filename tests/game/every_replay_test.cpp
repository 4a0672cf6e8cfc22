// Every recorded replay in tests/replays plays to its end on both scenes through the real binary:
// under the sanitizer build this is the whole game, driven by input, checked for memory faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/json.h"
#include "tests/game/run_binary.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

// The last frame a timeline names, so the run lasts as long as the replay.
int LastFrame(const JsonValue& timeline) {
  int last = 0;
  for (const JsonValue& e : timeline["events"].items()) last = std::max(last, e["frame"].asInt(0));
  return last;
}

TEST(EveryReplayTest, PlaysToTheEndOnBothScenes) {
  std::vector<fs::path> replays;
  for (const auto& entry : fs::directory_iterator(fs::path(THORNVALE_SOURCE_DIR) / "tests" / "replays"))
    if (entry.path().extension() == ".json") replays.push_back(entry.path());
  ASSERT_FALSE(replays.empty());
  std::sort(replays.begin(), replays.end());
  const fs::path data = fs::temp_directory_path() / ("thornvale-replays-" + std::to_string(::getpid()));
  for (const fs::path& replay : replays) {
    std::string error;
    auto timeline = JsonValue::LoadFile(replay.string(), error);
    ASSERT_TRUE(timeline) << error;
    const int frames = LastFrame(*timeline) + 10;
    for (const char* scene : {"Gameplay", "movement-test"}) {
      fs::remove_all(data);
      auto r = Testing::RunBinary("--headless --fixed-dt 0.0166667 --frames " + std::to_string(frames) + " --scene " +
                                  scene + " --replay " + replay.string() + " --data-dir " + data.string());
      EXPECT_EQ(r.exitCode, 0) << replay.filename() << " on " << scene << "\n" << r.output;
      EXPECT_NE(r.output.find(std::to_string(frames) + " frames of scene '" + scene + "'"), std::string::npos)
          << replay.filename() << " on " << scene << "\n" << r.output;
    }
  }
  fs::remove_all(data);
}

}  // namespace
}  // namespace Thornvale
