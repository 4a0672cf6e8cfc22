/*
 * Runs the game binary as a child process and gathers what it leaves behind into a Result. Play
 * turns a Run into a shell command, drains the child's output, waits for it to end and then loads
 * its report. Files of a run go into a scratch folder that is deleted before Play returns, so the
 * report has to be read first; a caller's data folder and the screenshot lie outside it and
 * remain. CountOf and Carried work on the loaded report.
 */
#include "tests/playtests/playtest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace Thornvale::Playtest {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanDraw = false;
#else
constexpr bool kCanDraw = true;
#endif

std::string FreshFolder(const char* what) {
  // The process id keeps test processes running side by side apart, the counter keeps calls within
  // one process apart.
  static std::atomic<int> next{0};
  fs::path dir = fs::temp_directory_path() /
                 ("thornvale-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" + std::to_string(next++));
  // A folder left by an earlier process with the same id would bring old saves into the run.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// "<Suite>.<Test>" of the running test, "-2", "-3"... for its later runs.
std::string ShotName() {
  static std::map<std::string, int> runs;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("playtest");
  // Parameterized tests have '/' in their names, which would read as a folder in the screenshot's
  // path.
  for (char& c : name)
    if (c == '/') c = '_';
  const int n = ++runs[name];
  return n == 1 ? name : name + "-" + std::to_string(n);
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::string ShotsDir() {
  const char* env = std::getenv("THORNVALE_PLAYTEST_SHOTS");
  std::string dir = env && *env ? env : THORNVALE_PLAYTEST_SHOTS;
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir;
}

DataDir::DataDir() : m_Path(FreshFolder("playtest-data")) {}
DataDir::~DataDir() {
  // The error_code overload does not throw on a failed removal; an exception leaving a destructor
  // would end the test process.
  std::error_code ec;
  fs::remove_all(m_Path, ec);
}

Result Play(const Run& run) {
  Result result;
  const std::string scratch = FreshFolder("playtest");
  const std::string dataDir = run.dataDir.empty() ? scratch + "/data" : run.dataDir;
  const std::string reportPath = scratch + "/report.json";

  std::string args = "--scene " + Quote(run.scene) + " --frames " + std::to_string(run.frames) +
                     " --fixed-dt 0.0166667 --data-dir " + Quote(dataDir) + " --report " + Quote(reportPath);
  if (!run.replay.empty()) args += " --replay " + Quote(std::string(THORNVALE_SOURCE_DIR) + "/tests/replays/" + run.replay);
  if (run.screenshot && kCanDraw) {
    result.shot = ShotsDir() + "/" + ShotName() + ".png";
    args += " --draw-last-only --screenshot " + Quote(result.shot);
  } else {
    args += " --headless";
  }
  // Appended unquoted, so the shell splits it and one string can carry several options.
  if (!run.extra.empty()) args += " " + run.extra;

  const std::string cache = run.coldCache ? "XDG_CACHE_HOME=" + Quote(scratch + "/cache") + " " : std::string();
  FILE* pipe = ::popen((cache + "SDL_VIDEODRIVER=offscreen " + std::string(THORNVALE_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (pipe) {
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe)) result.output += buf.data();
    // pclose waits for the child to end, so the report is looked for only after that.
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string error;
  if (auto report = JsonValue::LoadFile(reportPath, error)) result.report = std::move(*report);
  if (std::ifstream in(reportPath, std::ios::binary); in)
    result.reportText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return result;
}

// Adds up item counts, not slots: stacks of 5 and 3 Wood give 8.
int CountOf(const JsonValue& slots, const std::string& name) {
  int count = 0;
  for (const JsonValue& slot : slots.items())
    if (slot["name"].asString("") == name) count += slot["count"].asInt();
  return count;
}

int Carried(const JsonValue& report, const std::string& name) {
  return CountOf(report["inventory"], name) + CountOf(report["hotbar"], name);
}

}  // namespace Thornvale::Playtest
