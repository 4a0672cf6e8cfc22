// The key-value store: round trip, defaults, type mismatches, deleting, damaged files, and a
// process killed in the middle of saving.
#include "platform/prefs/prefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <thread>

#include "platform/log/log.h"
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
  // Reopens the store, as the next start of the game does, and expects exactly these keys.
  void ExpectStoreHolds(const std::map<std::string, int>& expected, const char* step, int otherKeys = 0) {
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path)) << step;
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << step << ": " << (log.entries.empty() ? "" : log.entries.back().text);
    EXPECT_EQ(Prefs::KeyCount(), static_cast<int>(expected.size()) + otherKeys) << step;
    for (const auto& [key, value] : expected) EXPECT_EQ(Prefs::GetInt(key, -1), value) << step << ", " << key;
  }
  void ExpectSetAside() {
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << "the damage is reported";
    EXPECT_NE(log.entries.back().text.find("could not be read (damaged: "), std::string::npos)
        << log.entries.back().text;
    EXPECT_TRUE(fs::exists(path + ".damaged-1")) << "and the file kept for inspection";
  }
  std::string FileText() {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Overwrites the first `from` in the store's file with `to` (as long): a change on the disk that
  // leaves every page well formed, so only the values themselves can tell.
  void Overwrite(const std::string& from, const std::string& to) {
    std::string text = FileText();
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(to.data(), static_cast<std::streamsize>(to.size()));
  }
  void CopyStoreFromBeforeTheDigest() {
    fs::copy_file(fs::path(THORNVALE_SOURCE_DIR) / "tests/platform/data/store_before_digest.db", path);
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
  Prefs::SetInt("Level", 3);      // put back before the save: still written, and as 3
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
  // Small stores of two pages: cut at 5,000 bytes the schema survives and every statement still
  // succeeds, but the rows at the end of the table page are zeros. A store saved by this version
  // is guarded by its digest, one from before it by SQLite's own check.
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "a store from before the digest" : "a store saved now");
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.entries.clear();
    if (before) {
      CopyStoreFromBeforeTheDigest();
    } else {
      ASSERT_TRUE(Prefs::Open(path));
      for (int k = 0; k < 5; ++k) Prefs::SetString("key" + std::to_string(k), std::string(40, 'x'));
      Prefs::SetString("EnvanterEsyalar_0", "Wood");
      Prefs::SetInt("EnvanterEsyalarAmount_0", 7);
      ASSERT_TRUE(Prefs::Save());
      Prefs::Close();
      ASSERT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0) << "closing checkpoints the journal";
    }
    ASSERT_GT(fs::file_size(path), 5000u);
    fs::resize_file(path, 5000);

    EXPECT_TRUE(Prefs::Open(path));
    ExpectSetAside();
    EXPECT_EQ(log.entries.back().text.find('\n'), std::string::npos) << "one log line";
    EXPECT_FALSE(Prefs::HasKey("EnvanterEsyalar_0")) << "the game starts fresh, not from half a store";
    Prefs::Close();
  }
}

// A value or key changed on the disk inside well-formed pages: SQLite's own checks see nothing
// wrong with such a file, the digest of the saved values does.
TEST_F(PrefsTest, ValuesChangedOnTheDiskAreDamage) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  };
  for (const Case& c : {Case{"a text", "Wood", "Wool"}, Case{"a key", "Coins", "Coinz"}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.entries.clear();
    ASSERT_TRUE(Prefs::Open(path));
    Prefs::SetString("EnvanterEsyalar_0", "Wood");
    Prefs::SetInt("EnvanterEsyalarAmount_0", 7);
    Prefs::SetInt("Coins", 12);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    Overwrite(c.from, c.to);

    EXPECT_TRUE(Prefs::Open(path));
    ExpectSetAside();
    EXPECT_EQ(Prefs::KeyCount(), 0);
    Prefs::Close();
  }
}

// Saves of many changes write the table anew, saves of a few write row by row; after each the
// store must read back exactly, its digest matching.
TEST_F(PrefsTest, TheStoreReadsBackWholeAfterEveryKindOfSave) {
  std::map<std::string, int> expected;
  auto set = [&](const std::string& key, int value) {
    Prefs::SetInt(key, value);
    expected[key] = value;
  };
  auto erase = [&](const std::string& key) {
    Prefs::DeleteKey(key);
    expected.erase(key);
  };
  auto key = [](const char* prefix, int i) { return prefix + std::to_string(1000 + i); };
  ASSERT_TRUE(Prefs::Open(path));
  for (int i = 0; i < 200; ++i) set(key("k", i), i);
  ASSERT_TRUE(Prefs::Save());
  ExpectStoreHolds(expected, "the first save");

  for (int i = 0; i < 200; ++i) set(key("k", i), i + 1000);
  for (int i = 0; i < 10; ++i) erase(key("k", i * 7));
  for (int i = 0; i < 20; ++i) set(key("n", i), -i);
  ASSERT_TRUE(Prefs::Save());
  ExpectStoreHolds(expected, "every key changed, some deleted, some new");

  set(key("k", 1), 1);
  set(key("k", 2), 2);
  erase(key("k", 3));
  erase(key("n", 4));
  set(key("n", 4), 44);  // deleted and set again
  erase(key("n", 5));
  set(key("n", 5), -5);  // its saved value, set again after deleting it
  set(key("a", 0), 9);
  Prefs::SetInt("Passing", 1);
  Prefs::DeleteKey("Passing");  // made and gone again before the save
  Prefs::SetString(key("k", 6), "six");
  expected.erase(key("k", 6));
  ASSERT_TRUE(Prefs::Save());
  ExpectStoreHolds(expected, "a few keys changed", 1);
  EXPECT_EQ(Prefs::GetString(key("k", 6)), "six");

  Prefs::DeleteAll();
  expected.clear();
  set("Level", 1);
  ASSERT_TRUE(Prefs::Save());
  ExpectStoreHolds(expected, "a new game");
}

TEST_F(PrefsTest, ValuesSQLiteKeepsInItsOwnWayAreNotTakenForDamage) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::map<std::string, float> floats = {{"zero", 0.0f},
                                               {"negative zero", -0.0f},
                                               {"whole", 2.0f},
                                               {"infinite", inf},
                                               {"-infinite", -inf},
                                               {"tiny", std::numeric_limits<float>::denorm_min()},
                                               {"largest", std::numeric_limits<float>::max()}};
  const std::map<std::string, std::string> texts = {{"empty", ""},
                                                    {"with a zero byte", std::string("a\0b", 3)},
                                                    {"long", std::string(20000, 'w')},
                                                    {"", "empty key"}};
  ASSERT_TRUE(Prefs::Open(path));
  for (const auto& [k, v] : floats) Prefs::SetFloat(k, v);
  for (const auto& [k, v] : texts) Prefs::SetString(k, v);
  Prefs::SetFloat("not a number", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetInt("lowest", std::numeric_limits<int>::min());
  Prefs::SetInt("highest", std::numeric_limits<int>::max());
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries.empty() ? "" : log.entries.back().text);
  for (const auto& [k, v] : floats) EXPECT_EQ(Prefs::GetFloat(k, 1), v) << k;
  for (const auto& [k, v] : texts) EXPECT_EQ(Prefs::GetString(k, "?"), v) << k;
  EXPECT_TRUE(Prefs::HasKey("not a number"));
  EXPECT_EQ(Prefs::GetInt("lowest"), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetInt("highest"), std::numeric_limits<int>::max());
}

// A store saved before the digest existed loads as it is (guarded once by SQLite's own check),
// takes the digest, and from then on changed values on the disk are found. Rows of a type this
// version does not know are left as they are, unless the game writes the same key.
TEST_F(PrefsTest, AStoreFromBeforeTheDigestLoadsAndIsGuardedFromThenOn) {
  CopyStoreFromBeforeTheDigest();
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetString("EnvanterEsyalar_0"), "Wood");
  EXPECT_EQ(Prefs::GetInt("EnvanterEsyalarAmount_0"), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("PlayerX"), 3.5f);
  EXPECT_FALSE(Prefs::HasKey("FromANewerVersion_a"));
  EXPECT_EQ(Prefs::KeyCount(), 3);
  std::map<std::string, int> expected = {{"EnvanterEsyalarAmount_0", 7}, {"FromANewerVersion_a", 5}};
  Prefs::SetInt("FromANewerVersion_a", 5);
  for (int i = 0; i < 100; ++i) {
    Prefs::SetInt("Many_" + std::to_string(i), i);  // enough changes to write the table anew
    expected["Many_" + std::to_string(i)] = i;
  }
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteKey("PlayerX");
  ASSERT_TRUE(Prefs::Save());
  Prefs::DeleteKey("EnvanterEsyalar_0");
  Prefs::SetInt("EnvanterEsyalar_0", 3);
  expected["EnvanterEsyalar_0"] = 3;
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  EXPECT_NE(FileText().find("kept b"), std::string::npos) << "the other newer row is still there";
  ExpectStoreHolds(expected, "after three saves");
  Prefs::Close();

  Overwrite("kept b", "kept c");
  EXPECT_TRUE(Prefs::Open(path));
  ExpectSetAside();
}

// Damage where a load does not look, in the pages the store keeps free for later rows, shows only
// when a save needs them: nothing the game holds is lost, the damaged file is set aside and
// everything is saved to a new one.
TEST_F(PrefsTest, DamagedFreePagesAreFoundByTheSaveAndNothingIsLost) {
  ASSERT_TRUE(Prefs::Open(path));
  for (int i = 0; i < 300; ++i) Prefs::SetString("Old_" + std::to_string(i), std::string(200, 'x'));
  ASSERT_TRUE(Prefs::Save());
  for (int i = 10; i < 300; ++i) Prefs::DeleteKey("Old_" + std::to_string(i));
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  {
    // The file's header names its page size and the first page of the list of free pages; that
    // page's count of free pages is made larger than a page can hold.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    auto read = [&f](std::streamoff at, int bytes) {
      unsigned char b[4] = {};
      f.seekg(at);
      f.read(reinterpret_cast<char*>(b), bytes);
      std::uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v = v << 8 | b[i];
      return v;
    };
    const std::uint32_t pageSize = read(16, 2) == 1 ? 65536 : read(16, 2), firstFree = read(32, 4);
    ASSERT_GT(firstFree, 1u) << "the deleted rows left free pages";
    const char tooMany[4] = {0, 0, 0x13, static_cast<char>(0x88)};  // 5,000
    f.seekp(static_cast<std::streamoff>(firstFree - 1) * pageSize + 4);
    f.write(tooMany, 4);
  }

  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a load reads no free pages";
  for (int i = 0; i < 100; ++i) Prefs::SetString("New_" + std::to_string(i), std::string(200, 'y'));
  EXPECT_TRUE(Prefs::Save());
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_NE(log.entries.back().text.find("was found damaged while saving (damaged: "), std::string::npos)
      << log.entries.back().text;
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));

  Prefs::Close();
  log.entries.clear();
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries.empty() ? "" : log.entries.back().text);
  EXPECT_EQ(Prefs::KeyCount(), 110);
  EXPECT_EQ(Prefs::GetString("Old_3"), std::string(200, 'x'));
  EXPECT_EQ(Prefs::GetString("New_99"), std::string(200, 'y'));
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
