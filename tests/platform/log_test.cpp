// The log file of a run and the runs before it, and the level names the command line takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LogFileTest, EachRunGetsAFreshFileAndTheNewestEarlierRunsAreKept) {
  const fs::path dir = fs::temp_directory_path() / ("thornvale-log-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "game.log").string();
  // Five runs, keeping three: the file of each run starts empty, and runs 3 to 5 are left.
  for (int run = 1; run <= 5; ++run) {
    ASSERT_TRUE(FileLogSink::Rotate(path, 3));
    FileLogSink sink(path);
    ASSERT_TRUE(sink.ok());
    sink.Write({LogLevel::Info, "run " + std::to_string(run), ""});
  }
  EXPECT_EQ(Read(dir / "game.log"), "[info] run 5\n");
  EXPECT_EQ(Read(dir / "game.1.log"), "[info] run 4\n");
  EXPECT_EQ(Read(dir / "game.2.log"), "[info] run 3\n");
  EXPECT_FALSE(fs::exists(dir / "game.3.log"));
  fs::remove_all(dir);
}

TEST(LogFileTest, LevelNames) {
  LogLevel level = LogLevel::Error;
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    ASSERT_TRUE(ParseLogLevel(ToString(l), level)) << ToString(l);
    EXPECT_EQ(level, l);
  }
  EXPECT_FALSE(ParseLogLevel("verbose", level));
  EXPECT_FALSE(ParseLogLevel("", level));
  EXPECT_EQ(level, LogLevel::Error) << "a refused name leaves the level alone";
}

}  // namespace
}  // namespace Thornvale
