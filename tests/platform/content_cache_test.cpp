// The content cache: entries come back as stored, and anything that cannot be trusted (another
// key, cut short, flipped bytes, a foreign file) reads as absent so the content is made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/data/content_cache.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

// The cache's folder is set through a static call, so it is shared by the whole process. Each test
// gets a fresh fixture and with it an empty folder, and no test sees entries stored by another.
class ContentCacheTest : public ::testing::Test {
 protected:
  ContentCacheTest() {
    // The process id keeps test programs running side by side out of each other's folder. Clearing
    // it first also covers leftovers of an earlier process that had the same id.
    folder = fs::path(::testing::TempDir()) / ("content-cache-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ContentCache::SetFolder(folder.string());
  }
  ~ContentCacheTest() override {
    // The setting outlives the fixture, so the cache is turned away from the folder before the
    // folder is deleted.
    ContentCache::SetFolder({});
    fs::remove_all(folder);
  }
  // The single entry file of the folder.
  fs::path Entry() const {
    // Directory order is unspecified, so the result is well defined only while the folder holds
    // one file. Callers therefore store under a single kind and key before asking.
    for (auto& e : fs::directory_iterator(folder)) return e.path();
    return {};
  }
  fs::path folder;
  std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
};

TEST_F(ContentCacheTest, AnEntryComesBackOnlyForItsOwnKindAndKey) {
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(ContentCache::Load("sound", 42, out)) << "nothing stored yet";
  ASSERT_TRUE(ContentCache::Store("sound", 42, bytes));
  ASSERT_TRUE(ContentCache::Load("sound", 42, out));
  EXPECT_EQ(out, bytes);
  // From here only the return value counts, as out still holds the bytes of the hit above.
  EXPECT_FALSE(ContentCache::Load("sound", 43, out));
  EXPECT_FALSE(ContentCache::Load("icons", 42, out));
  EXPECT_FALSE(ContentCache::Store("../escape", 42, bytes)) << "kinds are names, never paths";
  EXPECT_NE(ContentCache::Hash("grass_footstep_1"), ContentCache::Hash("grass_footstep_2"));
}

TEST_F(ContentCacheTest, DamagedEntriesReadAsAbsentAndAreReplacedByTheNextStore) {
  ASSERT_TRUE(ContentCache::Store("sound", 7, bytes));
  // Path and size are taken once and used for every case. This relies on a later Store of the same
  // kind, key and bytes writing the same file at the same length.
  const fs::path entry = Entry();
  const auto size = fs::file_size(entry);
  struct Damage {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. The number passed is
    // the length of the undamaged entry.
    void (*apply)(const fs::path&, std::uintmax_t);
  };
  const Damage cases[] = {
      {"cut short", [](const fs::path& p, std::uintmax_t n) { fs::resize_file(p, n - 3); }},
      {"a byte flipped", [](const fs::path& p, std::uintmax_t n) {
         // Opening for both reading and writing keeps the contents; writing alone would truncate
         // the file, and the case would no longer test a single changed byte.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(n - 2));
         f.put('\x7f');
       }},
      {"grown", [](const fs::path& p, std::uintmax_t) { std::ofstream(p, std::ios::app | std::ios::binary) << "xx"; }},
      {"not an entry", [](const fs::path& p, std::uintmax_t) { std::ofstream(p, std::ios::trunc) << "hello"; }},
  };
  for (const Damage& d : cases) {
    // Every overload of Load gets its own newly stored and newly damaged entry, so no check
    // depends on what an earlier refused Load did to the file.
    ASSERT_TRUE(ContentCache::Store("sound", 7, bytes));
    d.apply(entry, size);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(ContentCache::Load("sound", 7, out)) << d.what;
    EXPECT_TRUE(out.empty()) << d.what;
    ASSERT_TRUE(ContentCache::Store("sound", 7, bytes));
    d.apply(entry, size);
    std::vector<std::uint8_t> into(bytes.size());
    EXPECT_FALSE(ContentCache::Load("sound", 7, std::span(into))) << d.what << ", read in place";
    ASSERT_TRUE(ContentCache::Store("sound", 7, bytes));
    d.apply(entry, size);
    ContentCache::Bytes raw;
    EXPECT_FALSE(ContentCache::Load("sound", 7, raw)) << d.what << ", read into fresh memory";
    EXPECT_TRUE(raw.empty()) << d.what;
  }
  ASSERT_TRUE(ContentCache::Store("sound", 7, bytes));
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(ContentCache::Load("sound", 7, out));
  EXPECT_EQ(out, bytes);
  ContentCache::Bytes raw;
  ASSERT_TRUE(ContentCache::Load("sound", 7, raw));
  EXPECT_EQ(std::vector<std::uint8_t>(raw.span().begin(), raw.span().end()), bytes);
}

TEST_F(ContentCacheTest, AnEntryReadInPlaceMustFillTheCallersMemoryExactly) {
  ASSERT_TRUE(ContentCache::Store("icons", 9, bytes));
  // With 13 bytes stored, the three targets hold 13, 12 and 14. Both a target that is too small
  // and one with room to spare are refused.
  std::vector<std::uint8_t> exact(bytes.size()), shorter(bytes.size() - 1), longer(bytes.size() + 1);
  ASSERT_TRUE(ContentCache::Load("icons", 9, std::span(exact)));
  EXPECT_EQ(exact, bytes);
  EXPECT_FALSE(ContentCache::Load("icons", 9, std::span(shorter)));
  EXPECT_FALSE(ContentCache::Load("icons", 9, std::span(longer)));
  EXPECT_FALSE(ContentCache::Load("icons", 10, std::span(exact))) << "another key";
}

TEST_F(ContentCacheTest, APeekGivesTheSizeOfAWholeEntryWithoutReadingIt) {
  std::uint64_t size = 0;
  EXPECT_FALSE(ContentCache::Peek("sound", 5, size)) << "nothing stored yet";
  ASSERT_TRUE(ContentCache::Store("sound", 5, bytes));
  ASSERT_TRUE(ContentCache::Peek("sound", 5, size));
  EXPECT_EQ(size, bytes.size());
  EXPECT_FALSE(ContentCache::Peek("sound", 6, size)) << "another key";
  // One missing byte at the end must be enough for a refusal, so a Peek cannot rely on the start
  // of the file alone.
  fs::resize_file(Entry(), fs::file_size(Entry()) - 1);
  EXPECT_FALSE(ContentCache::Peek("sound", 5, size)) << "cut short";
  fs::resize_file(Entry(), 10);
  EXPECT_FALSE(ContentCache::Peek("sound", 5, size)) << "not even a header";
}

TEST_F(ContentCacheTest, AFolderThatCannotBeWrittenOnlyMeansNoCache) {
  // The temporary stream closes the file at once. A regular file in the place of a parent folder
  // blocks creation even for a user whom permission bits would not stop.
  std::ofstream(folder.string() + "-file") << "in the way";
  ContentCache::SetFolder(folder.string() + "-file/sub");
  EXPECT_FALSE(ContentCache::Store("sound", 1, bytes));
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(ContentCache::Load("sound", 1, out));
  // This file lies beside the fixture's folder, not in it, so the destructor would leave it
  // behind.
  fs::remove(folder.string() + "-file");
}

}  // namespace
}  // namespace Thornvale
