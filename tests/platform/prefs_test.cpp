// The key-value store: round trip, defaults, type mismatches, deleting, damaged files, and a
// process killed in the middle of saving.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "tests/support/fixture.h"

using namespace Thornvale;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() {
    Log::SetTerminalEnabled(false);
    dir = fs::temp_directory_path() / ("thornvale-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.db").string();
  }
  ~PrefsTest() override {
    Prefs::Close();
    fs::remove_all(dir);
    Log::SetTerminalEnabled(true);
  }
  fs::path dir;
  std::string path;
  CaptureLogSink log;
};

}  // namespace

TEST_F(PrefsTest, ValuesSurviveReopenOnlyAfterSave) {
  ASSERT_TRUE(Prefs::Open(path));
  Prefs::SetInt("Level", 3);
  Prefs::SetFloat("PlayerX", 1.5f);
  Prefs::SetString("Name", "Thorn \"vale\"; DROP TABLE prefs;");
  Prefs::SetInt("Unsaved", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("Unsaved", 2);
  Prefs::Close();  // quits without saving the last change

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("PlayerX"), 1.5f);
  EXPECT_EQ(Prefs::GetString("Name"), "Thorn \"vale\"; DROP TABLE prefs;");
  EXPECT_EQ(Prefs::GetInt("Unsaved"), 1);
}

TEST_F(PrefsTest, MissingOrOtherTypedKeysReadAsDefault) {
  Prefs::OpenInMemory();
  Prefs::SetString("Coins", "many");
  struct Case {
    const char* key;
    int expected;
  };
  for (auto c : {Case{"Coins", 7}, Case{"Absent", 7}}) EXPECT_EQ(Prefs::GetInt(c.key, 7), c.expected) << c.key;
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString("Absent", "none"), "none");
  EXPECT_TRUE(Prefs::HasKey("Coins"));
  EXPECT_FALSE(Prefs::HasKey("Absent"));
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
  ASSERT_TRUE(Prefs::Open(path));
  Prefs::SetInt("A", 1);
  Prefs::SetInt("B", 2);
  Prefs::Save();
  Prefs::DeleteKey("A");
  Prefs::Save();
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_FALSE(Prefs::HasKey("A"));
  EXPECT_TRUE(Prefs::HasKey("B"));
  Prefs::DeleteAll();
  Prefs::SetInt("C", 3);  // written after the delete-all, so it stays
  Prefs::Save();
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_FALSE(Prefs::HasKey("B"));
  EXPECT_EQ(Prefs::GetInt("C"), 3);
}

// Writers set every key on every save; only what differs from the store has to be written, and
// whatever differs (a new value, a value put back, a deleted key set again) must reach the file.
TEST_F(PrefsTest, ASaveWritesWhatChangedAndOnlyThat) {
  ASSERT_TRUE(Prefs::Open(path));
  Prefs::SetInt("Level", 3);
  Prefs::SetString("Name", "Rowan");
  Prefs::SetInt("Gone", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("Level", 3);
  Prefs::SetString("Name", "Rowan");
  EXPECT_FALSE(Prefs::HasUnsavedChanges()) << "the same values again leave nothing to save";

  Prefs::SetInt("Level", 4);
  Prefs::SetInt("Level", 3);  // put back before the save: still written, and as 3
  Prefs::SetFloat("Name", 2.5f);  // same key, another type
  Prefs::DeleteKey("Gone");
  Prefs::SetInt("Gone", 1);  // the value it had before it was deleted
  EXPECT_TRUE(Prefs::HasUnsavedChanges());
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Name"), 2.5f);
  EXPECT_EQ(Prefs::GetInt("Gone"), 1);
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndTheGameStartsWithDefaults) {
  {
    std::ofstream junk(path, std::ios::binary);
    junk << "this is not a database, just a damaged save file........................................";
  }
  EXPECT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("Level", 1), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));
  Prefs::SetInt("Level", 2);
  EXPECT_TRUE(Prefs::Save());
}

TEST_F(PrefsTest, ATruncatedStoreIsDamagedNotSilentlyShort) {
  // A small store of two pages: cut at 5,000 bytes the schema survives and every statement
  // still succeeds, but the rows at the end of the table page are zeros.
  ASSERT_TRUE(Prefs::Open(path));
  for (int k = 0; k < 5; ++k) Prefs::SetString("key" + std::to_string(k), std::string(40, 'x'));
  Prefs::SetString("EnvanterEsyalar_0", "Wood");
  Prefs::SetInt("EnvanterEsyalarAmount_0", 7);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  ASSERT_GT(fs::file_size(path), 5000u);
  ASSERT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0) << "closing checkpoints the journal";
  fs::resize_file(path, 5000);

  EXPECT_TRUE(Prefs::Open(path));
  ASSERT_EQ(log.Count(LogLevel::Error), 1) << "the damage is reported";
  EXPECT_NE(log.entries.back().text.find("could not be read (damaged: "), std::string::npos) << log.entries.back().text;
  EXPECT_EQ(log.entries.back().text.find('\n'), std::string::npos) << "one log line";
  EXPECT_TRUE(fs::exists(path + ".damaged-1")) << "and the file kept for inspection";
  EXPECT_FALSE(Prefs::HasKey("key0")) << "the game starts fresh, not from half a store";
}

TEST_F(PrefsTest, TheStoreAndItsFolderAreTheUsersOwn) {
  const std::string nested = (dir / "new" / "thornvale" / "prefs.db").string();
  ASSERT_TRUE(Prefs::Open(nested));
  Prefs::SetInt("Level", 1);
  ASSERT_TRUE(Prefs::Save());
  auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; };
  EXPECT_EQ(mode(nested), 0600u);
  EXPECT_EQ(mode(nested + "-wal"), 0600u) << "the journal holds the same data";
  EXPECT_EQ(mode(dir / "new" / "thornvale"), 0700u);
  EXPECT_EQ(mode(dir / "new"), 0700u);
}

TEST_F(PrefsTest, KilledDuringSaveLeavesWhollyOldOrWhollyNew) {
  constexpr int kKeys = 200;
  for (int round = 0; round < 6; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Prefs::Open(path);
      for (int generation = 1;; ++generation) {
        for (int k = 0; k < kKeys; ++k) Prefs::SetInt("key" + std::to_string(k), generation);
        Prefs::SetString("blob", std::string(4096, static_cast<char>('a' + generation % 26)));
        Prefs::Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40 + 37 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    ASSERT_TRUE(Prefs::Open(path));
    int first = Prefs::GetInt("key0", 0);
    for (int k = 1; k < kKeys; ++k) ASSERT_EQ(Prefs::GetInt("key" + std::to_string(k), 0), first) << "round " << round;
    if (first > 0) {
      EXPECT_EQ(Prefs::GetString("blob").size(), 4096u);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Prefs::Close();
  }
}
