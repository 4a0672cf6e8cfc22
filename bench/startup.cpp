// Start to first gameplay frame: the real binary started for one frame, headless and in a window
// (SDL's offscreen driver), with an empty content cache (cold) and with the cache a run before
// filled (warm). Cold is the baseline each warm start is compared with.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
  static struct Folder {
    fs::path path = fs::current_path() / ("bench-startup-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } folder;
  return folder.path;
}

// Runs the game for one frame; false when it did not exit cleanly.
bool RunOnce(bool headless, const fs::path& cache) {
  const std::string data = (Dir() / "data").string();
  std::vector<std::string> args = {THORNVALE_BINARY, "--frames", "1", "--fixed-dt", "0.0166667", "--data-dir", data};
  if (headless) args.insert(args.begin() + 1, "--headless");
  std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache.string(), "SDL_VIDEODRIVER=offscreen",
                                  "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "HOME=" + Dir().string()};
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    if (kv.rfind("PATH=", 0) == 0 || kv.rfind("LD_LIBRARY_PATH=", 0) == 0) env.push_back(kv);
  }
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, THORNVALE_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Start(benchmark::State& state, bool headless, bool warm) {
  state.SetLabel("wall clock");
  const fs::path cache = Dir() / (headless ? "cache-headless" : "cache-window");
  std::error_code ec;
  fs::remove_all(cache, ec);
  if (warm && !RunOnce(headless, cache)) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      fs::remove_all(cache, ec);
      state.ResumeTiming();
    }
    if (!RunOnce(headless, cache)) {
      state.SkipWithError("the game did not start");
      return;
    }
  }
}

void HeadlessCold(benchmark::State& s) { Start(s, true, false); }
void HeadlessWarm(benchmark::State& s) { Start(s, true, true); }
void WindowCold(benchmark::State& s) { Start(s, false, false); }
void WindowWarm(benchmark::State& s) { Start(s, false, true); }

}  // namespace

BENCHMARK(HeadlessCold)->Name("StartHeadless/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HeadlessWarm)->Name("StartHeadless/warm_cache")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowCold)->Name("StartWindow/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowWarm)->Name("StartWindow/warm_cache")->Unit(benchmark::kMillisecond)->Iterations(5);

THORNVALE_BENCH_MAIN();
