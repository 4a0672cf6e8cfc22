// Start to first gameplay frame: the real binary started on the gameplay scene headless and in a
// window (SDL's offscreen driver), with an empty content cache (cold: the first start after
// installing) and with the cache a run before filled (warm: every start after). The splash, where
// a player's start begins, is measured on its own (headless). The time is from starting the
// process to the game's debug line "First frame after ...", which it logs once its first frame
// is done; the stages that line names (systems, scene, first frame) are shown as counters, and
// so is the time until the process has quit. Cold is the baseline each warm start is compared
// with. Goals: headless warm <= 25 ms, windowed warm <= 150 ms. What happens before main is
// measured by itself too: `--help` against a program that does nothing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ratio.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

fs::path ColdCache() { return Dir() / "cache-cold"; }
fs::path WarmCache() { return Dir() / "cache-warm"; }

struct Started {
  pid_t pid = -1;
  int out = -1;  // the game's stdout and stderr
  Clock::time_point at;
};

// The scene the game starts in: without one it starts at the splash.
constexpr const char* kGameplay = "Gameplay";
constexpr const char* kSplash = "";

Started Spawn(bool headless, const fs::path& cache, int frames, const std::string& scene) {
  const std::string data = (Dir() / "data").string();
  std::vector<std::string> args = {THORNVALE_BINARY, "--frames", std::to_string(frames), "--fixed-dt", "0.0166667",
                                   "--data-dir", data, "--log-level", "debug"};
  if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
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
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  Started s;
  s.at = Clock::now();
  int rc = posix_spawn(&s.pid, THORNVALE_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    return {};
  }
  s.out = pipeFds[0];
  return s;
}

bool Reap(Started& s) {
  if (s.out >= 0) ::close(s.out);
  int status = 0;
  if (::waitpid(s.pid, &status, 0) != s.pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Measured {
  double firstFrameMs = 0, exitMs = 0;
  double systems = 0, scene = 0, frame = 0;  // the game's own figures for its stages
};

double Stage(const std::string& line, const std::string& name) {
  size_t at = line.find(" " + name + " ");
  return at == std::string::npos ? 0 : std::atof(line.c_str() + at + name.size() + 2);
}

// Runs the game for one frame; false when it never reported its first frame or did not exit cleanly.
bool RunOnce(bool headless, const fs::path& cache, const std::string& scene, Measured& m) {
  Started s = Spawn(headless, cache, 1, scene);
  if (s.pid < 0) return false;
  std::string text, marker;
  char buffer[4096];
  for (ssize_t n; (n = ::read(s.out, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
    if (marker.empty())
      if (size_t at = text.find("First frame after "); at != std::string::npos) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) continue;
        m.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - s.at).count();
        marker = text.substr(at, end - at);
      }
  }
  const bool ok = Reap(s);
  m.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - s.at).count();
  m.systems = Stage(marker, "systems");
  m.scene = Stage(marker, "scene");
  m.frame = Stage(marker, "first frame");
  return ok && !marker.empty();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool HasEntry(const fs::path& cache, const std::string& kind) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(cache / "thornvale", ec))
    if (e.path().filename().string().rfind(kind + "-", 0) == 0) return true;
  return false;
}

// Fills the warm cache as a player's first session does: a windowed run (so the GPU's content is
// made too) that lasts until the navigation mesh, built on a worker, has been kept. The game is
// then asked to quit as the window system would.
bool WarmUp() {
  static bool done = [] {
    Started s = Spawn(false, WarmCache(), 60 * 120, kGameplay);
    if (s.pid < 0) return false;
    ::fcntl(s.out, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(120);
    while (!HasEntry(WarmCache(), "navmesh") && Clock::now() < giveUp) {
      pollfd p{s.out, POLLIN, 0};
      ::poll(&p, 1, 20);
      while (::read(s.out, buffer, sizeof buffer) > 0) {
      }
    }
    ::kill(s.pid, SIGTERM);
    while (::read(s.out, buffer, sizeof buffer) != 0) {
      pollfd p{s.out, POLLIN, 0};
      ::poll(&p, 1, 20);
    }
    Reap(s);
    return HasEntry(WarmCache(), "navmesh") && HasEntry(WarmCache(), "terrain");
  }();
  return done;
}

void Start(benchmark::State& state, bool headless, bool warm, const std::string& scene = kGameplay) {
  state.SetLabel(headless ? "headless" : "window");
  if (warm && !WarmUp()) {
    state.SkipWithError("the warm-up run did not fill the content cache");
    return;
  }
  std::error_code ec;
  Measured sum;
  std::vector<double> firstFrames, frames;
  for (auto _ : state) {
    if (!warm) fs::remove_all(ColdCache(), ec);
    Measured m;
    if (!RunOnce(headless, warm ? WarmCache() : ColdCache(), scene, m)) {
      state.SkipWithError("the game did not start");
      return;
    }
    state.SetIterationTime(m.firstFrameMs / 1000);
    firstFrames.push_back(m.firstFrameMs);
    frames.push_back(m.frame);
    sum.exitMs += m.exitMs;
    sum.systems += m.systems;
    sum.scene += m.scene;
    sum.frame += m.frame;
  }
  using benchmark::Counter;
  state.counters["systems_ms"] = Counter(sum.systems, Counter::kAvgIterations);
  state.counters["scene_ms"] = Counter(sum.scene, Counter::kAvgIterations);
  state.counters["frame_ms"] = Counter(sum.frame, Counter::kAvgIterations);
  state.counters["to_exit_ms"] = Counter(sum.exitMs, Counter::kAvgIterations);
  // A start now and then waits on the rest of a busy machine: the middle run says more than the
  // mean.
  state.counters["median_ms"] = Median(firstFrames);
  state.counters["median_frame_ms"] = Median(frames);
}

// Before main: `thornvale --help` starts, prints and quits, so what it costs over a program that
// does nothing (/bin/true, the baseline) is the dynamic loader's work on the game's libraries and
// the static initialisers.
void SpawnAndWait(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    const Clock::time_point at = Clock::now();
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || ::waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not run");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - at).count());
  }
  posix_spawn_file_actions_destroy(&actions);
}
void BeforeMainFloor(benchmark::State& s) { SpawnAndWait(s, {"/bin/true"}); }
void BeforeMainHelp(benchmark::State& s) { SpawnAndWait(s, {THORNVALE_BINARY, "--help"}); }

void HeadlessCold(benchmark::State& s) { Start(s, true, false); }
void HeadlessWarm(benchmark::State& s) { Start(s, true, true); }
void WindowCold(benchmark::State& s) { Start(s, false, false); }
void WindowWarm(benchmark::State& s) { Start(s, false, true); }
void SplashCold(benchmark::State& s) { Start(s, true, false, kSplash); }
void SplashWarm(benchmark::State& s) { Start(s, true, true, kSplash); }

}  // namespace

BENCHMARK(BeforeMainFloor)->Name("BeforeMain/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BeforeMainHelp)->Name("BeforeMain/help")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(HeadlessCold)->Name("StartHeadless/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HeadlessWarm)->Name("StartHeadless/warm_cache")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowCold)->Name("StartWindow/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WindowWarm)->Name("StartWindow/warm_cache")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SplashCold)->Name("StartSplashHeadless/baseline")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SplashWarm)->Name("StartSplashHeadless/warm_cache")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

THORNVALE_BENCH_MAIN();
