// Every test executable starts here: no test may reach a real screen, a sound card or the
// user's home folder, whichever way it is started (ctest, directly, under a debugger).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  std::error_code ec;
  std::filesystem::create_directories(THORNVALE_TEST_HOME "/data", ec);
  ::setenv("HOME", THORNVALE_TEST_HOME, 1);
  ::setenv("XDG_DATA_HOME", THORNVALE_TEST_HOME "/data", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
