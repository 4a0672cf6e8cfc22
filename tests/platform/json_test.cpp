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

// The quick reader takes plain documents and declines the rest; either way the tree must be the
// one the full parser builds (a leading comment makes the quick reader decline, so it shows what
// the full parser alone gives), down to whether a number was written whole.
TEST(JsonTest, TheQuickReaderBuildsTheFullParsersTree) {
  struct Case {
    std::string text;
    bool plain;
  };
  const Case cases[] = {
      {R"({"name": "Axe", "stack": 1, "weight": 2.5, "tags": ["tool", "wood"], "id": null, "ok": true, "no": false})", true},
      {R"( [ -0, 0, -12, 123456789012345678, 1.5e3, -2E-2, 0.1, 1e-5, {}, [], "" ] )", true},
      {R"({"a": 1, "b": 2, "a": 3})", true},
      {R"(["esc \" \\ \/ \b \f \n \r \t"])", true},
      {"\"top level string\"", true},
      {Nested(JsonValue::kMaxDepth), true},
      {R"(// a comment
{"a": 1})", false},
      {R"(["\u00e9t\u00e9"])", false},
      {"[\"caf\xc3\xa9\"]", false},
      {"[1234567890123456789, 18446744073709551615, 99999999999999999999, -9223372036854775808]", false},
      {"[1e-400]", false},
      {"[1,]", false},
      {"[01]", false},
      {"{\"a\" 1}", false},
      {"[1] x", false},
      {"[\"tab\there\"]", false},
      {"[.5, +1, 1., -]", false},
      {"[tru]", false},
      {Nested(JsonValue::kMaxDepth + 1), false},
  };
  for (const Case& c : cases) {
    JsonValue quick;
    EXPECT_EQ(JsonValue::ParsePlain(c.text, quick), c.plain) << c.text.substr(0, 60);
    std::string quickError, fullError;
    auto viaParse = JsonValue::Parse(c.text, quickError);
    auto full = JsonValue::Parse("/**/" + c.text, fullError);
    ASSERT_EQ(viaParse.has_value(), full.has_value()) << c.text.substr(0, 60);
    if (!full) continue;
    EXPECT_EQ(*viaParse, *full) << c.text.substr(0, 60);
    EXPECT_EQ(viaParse->Dump(), full->Dump()) << c.text.substr(0, 60);
    if (c.plain) {
      EXPECT_EQ(quick.Dump(), full->Dump()) << c.text.substr(0, 60);
    }
  }
  // A declined document's error is still the full parser's, with its place.
  std::string error;
  EXPECT_FALSE(JsonValue::Parse("{\n  \"a\": [1,]\n}", error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

}  // namespace
}  // namespace Thornvale
