// A newcomer's first seconds in the world, played by recorded input through the real binary:
// walk up to the axe lying ahead, look down at it, pick it up, open the inventory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/game/run_binary.h"

namespace fs = std::filesystem;

TEST(GameplayReplay, WalkToTheAxePickItUpAndOpenTheInventory) {
  fs::path dir = fs::temp_directory_path() / ("thornvale-gameplay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string replay = std::string(THORNVALE_SOURCE_DIR) + "/tests/replays/gameplay_pickup_axe.json";
  auto r = Thornvale::Testing::RunBinary("--headless --scene Gameplay --replay " + replay +
                                         " --fixed-dt 0.0166667 --frames 130 --data-dir " + dir.string());
  fs::remove_all(dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("carrying Axe x1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("inventory open"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("health 100"), std::string::npos) << "no damage from the start or the walk\n" << r.output;
}
