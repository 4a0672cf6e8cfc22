// Every test executable starts here: no test may reach a real screen, a sound card or the
// user's home folder, whichever way it is started (ctest, directly, under a debugger).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// The leak checker reports at exit, after Mesa has unloaded its driver; allocations the driver
// keeps for the process then show as unknown code and cannot be told apart from ours. Keeping
// the drivers loaded lets the suppressions file name them.
static void KeepGraphicsDriversLoaded() {
  for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
    ::dlopen(driver, RTLD_LAZY | RTLD_NODELETE | RTLD_GLOBAL);
}
#else
static void KeepGraphicsDriversLoaded() {}
#endif

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  std::error_code ec;
  std::filesystem::create_directories(THORNVALE_TEST_HOME "/data", ec);
  ::setenv("HOME", THORNVALE_TEST_HOME, 1);
  ::setenv("XDG_DATA_HOME", THORNVALE_TEST_HOME "/data", 1);
  ::setenv("XDG_CACHE_HOME", THORNVALE_TEST_HOME "/cache", 1);
  KeepGraphicsDriversLoaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
