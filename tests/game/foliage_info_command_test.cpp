// thornvale --foliage-info: what a foliage file holds, through the binary, for good and damaged
// files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foliage/foliage_data.h"
#include "foliage/foliage_data_serializer.h"
#include "tests/game/run_binary.h"

using namespace Thornvale;
namespace fs = std::filesystem;

namespace {

// Runs the binary with --foliage-info on files written here and checks its exit code and printed
// text. Sample builds a small forest in memory and serializes it, a test may damage those bytes,
// and Info writes them to a file in dir and returns what the binary made of it. The directory
// carries the process id and the test's name, so tests running side by side do not share a file.
class FoliageInfoCommand : public ::testing::Test {
 protected:
  FoliageInfoCommand() {
    dir = fs::temp_directory_path() / ("thornvale-foliage-info-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  ~FoliageInfoCommand() override { fs::remove_all(dir); }

  // Two cells: one with two trees and 1500 grass in three sub-cells, one with a tree only.
  std::vector<std::uint8_t> Sample() {
    FoliageData data;
    // The first two trees share a cell and the one at x 150 falls in another, which gives the two
    // cells.
    for (Vector3 p : {Vector3{10, 1, 10}, Vector3{20, 1, 20}, Vector3{150, 1, 10}}) {
      FoliageInstance tree;
      tree.m_Position = p;
      tree.m_Bounds = Bounds(p, {2, 8, 2});
      tree.m_UniqueId = Guid::NewGuid();
      data.AddInstance(1, tree, false);
    }
    for (int i = 0; i < 1500; ++i) {
      FoliageInstance grass;
      // x takes the values 5, 25 and 45, one sub-cell each, while z stays between 5 and 14.9. Odd
      // and even i give two grass types, and both count towards the 1500.
      grass.m_Position = {static_cast<float>(i % 3) * 20 + 5, 1, 5 + (i % 100) * 0.1f};
      data.AddInstance(i % 2 ? 2 : 3, grass, true);
    }
    FoliageBinaryWriter w;
    FoliageDataSerializer::WriteFoliageData(w, data);
    return w.bytes;
  }
  Testing::BinaryRun Info(const std::vector<std::uint8_t>& bytes) {
    const fs::path file = dir / "FoliageData_Test";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Testing::RunBinary("--foliage-info " + file.string());
  }
  fs::path dir;
};

}  // namespace

TEST_F(FoliageInfoCommand, PrintsCellsSubCellsTreesAndGrass) {
  const auto r = Info(Sample());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "{\"cells\": 2, \"subcells\": 3, \"trees\": 3, \"grass\": 1500}\n");
}

TEST_F(FoliageInfoCommand, DamagedOrMissingFilesPrintTheErrorAndExitOne) {
  auto bytes = Sample();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* expected;
  };
  std::vector<Case> cases = {
      {"truncated", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2),
       "Foliage data is damaged: "},
      {"tampered", bytes, "Foliage data has been tampered with! Delete it!"},
      {"huge count", bytes, "do not fit"},
  };
  // Inverting all bits of one byte is sure to change it and keeps the file's length.
  cases[1].bytes[3] ^= 0xff;
  cases[2].bytes[12] = 0xff;  // the cell count's low byte
  // The sample's count of 2 becomes 0x7f00ff, that is 8,323,327 cells, far more than the file has
  // bytes for.
  cases[2].bytes[14] = 0x7f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Info(c.bytes);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("{\"cells\""), std::string::npos) << r.output;
  }
  const auto missing = Testing::RunBinary("--foliage-info " + (dir / "nothing").string());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("no grass file data exists"), std::string::npos) << missing.output;
}
