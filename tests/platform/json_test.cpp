// The JSON reader every data file, replay and report goes through: hostile documents are refused
// with a reason instead of aborting or overflowing the stack, and values read back safely.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/data/json.h"

namespace Thornvale {
namespace {

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTest, HostileDocumentsAreRefusedWithAReason) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"events": [{"frame": 1e400}]})", "1e400"},
      {"[-1e400]", "-1e400"},
      {Nested(10000), "deeper than 256 levels"},
      {Nested(JsonValue::kMaxDepth + 1), "deeper than 256 levels"},
      {"\"\xff\xfe\"", "invalid string"},
      {"", "unexpected end of input"},
      {"[1, 2", "unexpected end of input"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(JsonValue::Parse(c.text, error)) << c.text.substr(0, 40);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 40) << "\n got: " << error;
    EXPECT_EQ(error.find("[json.exception"), std::string::npos) << "the reason reads as words: " << error;
  }
  std::string error;
  auto deepest = JsonValue::Parse(Nested(JsonValue::kMaxDepth), error);
  ASSERT_TRUE(deepest) << "the cap itself is allowed: " << error;
  EXPECT_EQ(JsonValue::Parse(deepest->Dump(), error), deepest);
}

TEST(JsonTest, NumbersOutsideTheAskedTypeReadAsTheDefault) {
  std::string error;
  auto doc = JsonValue::Parse(R"([1e10, -1e10, 2147483648, 1e300, 2.9, -2147483648, 18446744073709551615, 3])", error);
  ASSERT_TRUE(doc) << error;
  const JsonValue& v = *doc;
  auto at = [&](std::size_t i) -> const JsonValue& { return v[i]; };
  EXPECT_EQ(at(0).asInt(-7), -7);
  EXPECT_EQ(at(1).asInt(-7), -7);
  EXPECT_EQ(at(2).asInt(-7), -7);
  EXPECT_EQ(at(3).asFloat(-7), -7) << "too big for a float";
  EXPECT_EQ(at(4).asInt(), 2) << "fractions still truncate";
  EXPECT_EQ(at(5).asInt(), std::numeric_limits<int>::min());
  EXPECT_GT(at(6).asDouble(), 1.8e19) << "the largest unsigned stays positive";
  EXPECT_EQ(at(7).asInt(), 3);
  EXPECT_EQ(JsonValue(std::nan("")).asInt(-7), -7);
  // Whole numbers beyond int64 print as numbers and read back the same.
  auto again = JsonValue::Parse(v.Dump(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, v);
  // Text that is not UTF-8 (built in code) prints replaced instead of throwing.
  EXPECT_NO_THROW(JsonValue(std::string("\xff")).Dump());
}

TEST(JsonTest, SavedFilesAreWholeAndPrivate) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("thornvale-json-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "out.json").string();
  JsonValue doc = JsonValue::MakeObject();
  doc.Set("a", 1);
  std::string error;
  ASSERT_TRUE(doc.SaveFile(path, error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(JsonValue::LoadFile(path, error), doc);
  EXPECT_FALSE(doc.SaveFile((dir / "missing" / "out.json").string(), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Thornvale
