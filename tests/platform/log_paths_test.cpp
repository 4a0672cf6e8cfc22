// What the game writes about the player stays his: the log hides his home folder and, like the
// folders it creates, is readable by him only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/paths.h"
#include "platform/log/log.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

// Sets HOME for one test and puts the old value back.
class HomeIs {
 public:
  explicit HomeIs(const char* home) {
    if (const char* old = std::getenv("HOME")) m_Old = old;
    ::setenv("HOME", home, 1);
  }
  ~HomeIs() { ::setenv("HOME", m_Old.c_str(), 1); }

 private:
  std::string m_Old;
};

unsigned Mode(const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; }

TEST(LogPathsTest, TheHomeFolderIsWrittenAsTilde) {
  HomeIs home("/home/ann/");
  struct Case {
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"'/home/ann/.local/share/thornvale/prefs.db' was moved", "'~/.local/share/thornvale/prefs.db' was moved"},
      {"/home/ann", "~"},
      {"/home/ann/a and /home/ann/b", "~/a and ~/b"},
      {"/home/anna/x", "/home/anna/x"},  // another user's folder is not ours to shorten
      {"no paths at all", "no paths at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths::Abbreviated(c.text), c.shown) << c.text;

  CaptureLogSink log;
  Log::Error("The saved data at '/home/ann/.local/share/thornvale/prefs.db' could not be read.");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "The saved data at '~/.local/share/thornvale/prefs.db' could not be read.");

  HomeIs root("/");
  EXPECT_EQ(Paths::Abbreviated("/etc/x"), "/etc/x") << "a home of / hides nothing";
}

TEST(LogPathsTest, TheLogFileAndDataFoldersAreTheUsersOwn) {
  fs::path dir = fs::temp_directory_path() / ("thornvale-private-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_TRUE(Paths::CreatePrivateDirectories((dir / "a" / "b").string()));
  EXPECT_EQ(Mode(dir), 0700u);
  EXPECT_EQ(Mode(dir / "a" / "b"), 0700u);
  {
    FileLogSink file((dir / "a" / "thornvale.log").string());
    ASSERT_TRUE(file.ok());
    file.Write({LogLevel::Error, "written", ""});
  }
  EXPECT_EQ(Mode(dir / "a" / "thornvale.log"), 0600u);
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(Paths::CreatePrivateDirectories((dir / "file").string())) << "a file is no folder";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Thornvale
