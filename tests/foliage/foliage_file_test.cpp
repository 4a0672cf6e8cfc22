// The foliage file: its exact layout, a round trip, the runtime conversion, and what the reader
// does with missing, tampered with and damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "foliage/foliage_data.h"
#include "foliage/foliage_data_serializer.h"
#include "platform/log/log.h"
#include "platform/math/random.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Status = FoliageDataSerializer::Status;

// Takes foliage through its file: containers filled from MakeTree and MakeGrass are written to
// bytes or into a temporary folder, read back and compared. There are three ways to read,
// edit-time, direct runtime, and deferred runtime whose grass is baked and applied later, and the
// cases hold them to matching content and the same error text. FoliageFileTest gives each case its
// own folder and log sink and points the serializer's static path there, so loading by name
// depends on the fixture being alive. Damaged input is put together field by field with
// FileBuilder.
FoliageInstance MakeTree(Vector3 p, float yaw = 30) {
  FoliageInstance t;
  t.m_Position = p;
  t.m_Rotation = Quaternion::Euler(0, yaw, 0);
  t.m_Scale = {1.1f, 1.2f, 1.1f};
  // Raised by half the height of 10, so the box starts at the tree's foot.
  t.m_Bounds = Bounds(p + Vector3{0, 5, 0}, {3, 10, 3});
  t.m_UniqueId = Guid::NewGuid();
  return t;
}

// Leaves the box and the guid unset, because a grass record holds only position, rotation and
// scale. The yaw follows x, so neighbours in a row differ in rotation too and cannot be mistaken
// for each other after a shuffle.
FoliageInstance MakeGrass(Vector3 p) {
  FoliageInstance g;
  g.m_Position = p;
  g.m_Rotation = Quaternion::Euler(0, p.x * 7, 0);
  g.m_Scale = {0.8f, 0.9f, 0.8f};
  return g;
}

// Two cells, trees of two types and labels, grass in a few subdivided cells.
FoliageData SampleData() {
  FoliageData data;
  data.AddInstance(11, MakeTree({10, 2, 10}), false);
  data.AddInstance(11, MakeTree({20, 3, 40}, 90), false, "[TERRAIN]");
  data.AddInstance(12, MakeTree({-30, 1, 250}), false);
  // x runs from 0 to 87, which is sub-cells 0 to 4 of the first cell. The single grass below goes
  // to sub-cell (4, 0, 2) of the second cell, next to the tree at x = -30.
  for (int i = 0; i < 30; ++i) data.AddInstance(21, MakeGrass({i * 3.f, 1, 5}), true);
  data.AddInstance(22, MakeGrass({-0.5f, 0, 250}), true, "[TERRAIN DETAILS]");
  return data;
}

// Takes the container by value, so whatever the writer does to it while preparing the lists stays
// in the copy and the caller can go on using its own.
Bytes Write(FoliageData data) {
  FoliageBinaryWriter w;
  FoliageDataSerializer::WriteFoliageData(w, data);
  return w.bytes;
}

// Isolates each case on disk and in the log. The folder name joins the process id and the test
// name, so test programs running side by side do not meet in one folder.
class FoliageFileTest : public ::testing::Test {
 protected:
  FoliageFileTest() {
    dir = fs::temp_directory_path() / ("thornvale-foliage-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so leftovers under the same name are cleared before the
    // folder is created.
    fs::remove_all(dir);
    fs::create_directories(dir / "StreamingAssets");
    FoliageDataSerializer::SetStreamingAssetsPath((dir / "StreamingAssets").string());
  }
  ~FoliageFileTest() override {
    // The path is static and would otherwise keep pointing at the deleted folder when the next
    // test runs.
    FoliageDataSerializer::SetStreamingAssetsPath({});
    fs::remove_all(dir);
  }
  // Writes raw bytes under a name the loader can find. The stream is a temporary, closed at the
  // end of the statement, so the file is complete when the next line reads it.
  void Put(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / "StreamingAssets" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir;
  CaptureLogSink log;
};

TEST_F(FoliageFileTest, LayoutIsLittleEndianWithFixedRecordSizes) {
  FoliageData data;
  FoliageInstance tree = MakeTree({10, 2, 10});
  tree.m_UniqueId = *Guid::Parse("00112233-4455-6677-8899-aabbccddeeff");
  data.AddInstance(0x01020304, tree, false);
  const Bytes bytes = Write(data);

  // Eight identifier bytes, then version 1 and cell count 1 as 32-bit integers, each low byte
  // first.
  const Bytes header = {0x49, 0x4C, 0x4F, 0x46, 0x44, 0x52, 0x45, 0x56, 1, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_GE(bytes.size(), header.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), header);
  // key, two boxes, cell, type count, type hash, label count, then the label "Hand Painted" as
  // its length byte 12 and 12 bytes, the list count and one 81-byte tree; no subdivided cells.
  const std::size_t label = 16 + 4 + 24 + 24 + 12 + 4 + 4 + 4;
  EXPECT_EQ(bytes[label - 8], 0x04);  // type hash, low byte first
  EXPECT_EQ(bytes[label - 5], 0x01);
  EXPECT_EQ(bytes[label], 12);
  EXPECT_EQ(std::string(bytes.begin() + label + 1, bytes.begin() + label + 13), "Hand Painted");
  // 92 + 13 + 4 = 109. The file ends after one tree record and the four-byte sub-cell count, at
  // 109 + 81 + 4 = 194 bytes.
  const std::size_t treeAt = label + 13 + 4;
  EXPECT_EQ(bytes.size(), treeAt + 81 + 4);
  // A length byte comes first. The first three groups of the guid are stored low byte first, so
  // 00112233 becomes 33 22 11 00, while the last eight bytes keep their written order.
  const Bytes guid = {16,   0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                      0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(Bytes(bytes.begin() + treeAt + 64, bytes.begin() + treeAt + 81), guid);
  float x;
  // Six floats precede the position in the record. The offset, 109 + 24 = 133, is not aligned for
  // a float, so the value is copied out instead of read through a cast pointer.
  std::memcpy(&x, &bytes[treeAt + 24], 4);
  EXPECT_EQ(x, 10.f);

  FoliageData grass;
  grass.AddInstance(5, MakeGrass({1, 1, 1}), true);
  const std::size_t withOne = Write(grass).size();
  // The nine additions share the type, label and sub-cell of the first, so no new headers appear
  // and the file grows by the records alone: ten floats each, 9 * 40 = 360 bytes.
  for (int i = 0; i < 9; ++i) grass.AddInstance(5, MakeGrass({1, 1, 1.5f}), true);
  EXPECT_EQ(Write(grass).size() - withOne, 9 * 40u);

  FoliageBinaryWriter w;
  w.WriteString(std::string(300, 'a'));
  // The low seven bits of 300 are 44, or 0x2C; the continuation bit makes that 0xAC, and 300 >> 7
  // leaves 2. Two length bytes and 300 characters make 302.
  EXPECT_EQ(w.bytes[0], 0xAC);  // 300 = 0b10'0101100: low group with the high bit, then 2
  EXPECT_EQ(w.bytes[1], 0x02);
  EXPECT_EQ(w.bytes.size(), 302u);
}

// Floats are compared exactly, because the file stores their bits unrounded. The matrix is left
// out, as it is not part of the record.
bool SameInstance(const FoliageInstance& a, const FoliageInstance& b) {
  return a.m_Position == b.m_Position && a.m_Rotation.x == b.m_Rotation.x && a.m_Rotation.y == b.m_Rotation.y &&
         a.m_Rotation.z == b.m_Rotation.z && a.m_Rotation.w == b.m_Rotation.w && a.m_Scale == b.m_Scale &&
         a.m_Bounds == b.m_Bounds && a.m_UniqueId == b.m_UniqueId;
}

// Compares the lists of one level, cell or sub-cell. The ASSERTs leave only this helper, so the
// calling test goes on to its next cell after a mismatch.
void ExpectSameLists(const FoliageTypeMap& expected, const FoliageTypeMap& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (const auto& [hash, labels] : expected) {
    ASSERT_TRUE(actual.count(hash));
    ASSERT_EQ(labels.size(), actual.at(hash).size());
    for (const auto& [label, list] : labels) {
      // The counts already agree, so a label with a different name shows up here, where at()
      // throws.
      const auto& got = actual.at(hash).at(label);
      ASSERT_EQ(list.size(), got.size());
      // Written lists are shuffled: every instance must be there, in any order.
      for (const auto& instance : list) {
        EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const auto& g) { return SameInstance(instance, g); }));
      }
      // The edit-time read does not build matrices; they stay zero until the runtime conversion.
      for (const auto& g : got) EXPECT_EQ(g.m_Matrix, FoliageInstance::ZeroMatrix());
    }
  }
}

TEST_F(FoliageFileTest, WritingThenReadingKeepsEveryCellTypeLabelAndInstance) {
  FoliageData original = SampleData();
  // A list emptied by hand is dropped on the way out.
  original.m_FoliageData.begin()->second.m_TypeHashLocationsEditor[99]["empty"];
  // Fixes the shared generator's state, so that a shuffle drawn from it is repeatable.
  Random::InitState(7);
  ASSERT_TRUE(FoliageDataSerializer::SaveToFile("FoliageData_Forest", original));
  EXPECT_TRUE(
      log.Contains("Saving runtime grass to file: " + (dir / "StreamingAssets" / "FoliageData_Forest").string()));

  const FoliageData read = FoliageDataSerializer::LoadFromFileEditTime("FoliageData_Forest");
  EXPECT_TRUE(
      log.Contains("Loading runtime foliage from file: " + (dir / "StreamingAssets" / "FoliageData_Forest").string()));
  EXPECT_TRUE(log.Contains("Reading file with identifier: 6216465313845693513 and version: 1"));
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
  ASSERT_EQ(read.m_FoliageData.size(), original.m_FoliageData.size());
  for (const auto& [key, cell] : original.m_FoliageData) {
    ASSERT_TRUE(read.m_FoliageData.count(key));
    const FoliageCellData& got = read.m_FoliageData.at(key);
    EXPECT_EQ(got.m_Bounds, cell.m_Bounds);
    EXPECT_EQ(got.m_BoundsExtended, cell.m_BoundsExtended);
    EXPECT_EQ(got.m_Position, cell.m_Position);
    ExpectSameLists(cell.m_TypeHashLocationsEditor, got.m_TypeHashLocationsEditor);
    ASSERT_EQ(got.m_FoliageDataSubdivided.size(), cell.m_FoliageDataSubdivided.size());
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided) {
      const auto& gotSub = got.m_FoliageDataSubdivided.at(subKey);
      EXPECT_EQ(gotSub.m_Bounds, sub.m_Bounds);
      EXPECT_EQ(gotSub.m_Position, sub.m_Position);
      ExpectSameLists(sub.m_TypeHashLocationsEditor, gotSub.m_TypeHashLocationsEditor);
    }
  }
}

TEST_F(FoliageFileTest, WritersOfTheSameFileAtOnceEachSucceedAndLeaveAWholeFile) {
  // Test programs running side by side write one shared forest file; no writer may find its
  // copy taken away by another.
  const std::string path = (dir / "StreamingAssets" / "FoliageData_Shared").string();
  std::vector<pid_t> writers;
  // Four child processes with 25 saves each make 100 writes to one path, overlapping as the
  // scheduler allows.
  for (int w = 0; w < 4; ++w)
    if (pid_t pid = ::fork(); pid == 0) {
      // The child leaves through _exit, not return. A return would run the fixture's destructor in
      // the child and delete the folder that the parent and the other writers are still using.
      FoliageData data = SampleData();
      int failures = 0;
      // Failed saves are counted into the exit status, which carries eight bits; 25 at most fits.
      for (int i = 0; i < 25; ++i) failures += !FoliageDataSerializer::SaveToPath(path, data);
      ::_exit(failures);
    } else {
      ASSERT_GT(pid, 0);
      writers.push_back(pid);
    }
  for (pid_t pid : writers) {
    int status = 0;
    // Every child is waited for before the file is read, so the checks below see the final state.
    // A child that crashed fails WIFEXITED instead of passing as zero failures.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes of one writer";
  }
  EXPECT_EQ(FoliageDataSerializer::LoadFromFileEditTime("FoliageData_Shared").m_FoliageData.size(),
            SampleData().m_FoliageData.size());
  // Whatever a writer used on the way must be gone too: the shared file has to be the folder's
  // only entry.
  for (const auto& entry : fs::directory_iterator(dir / "StreamingAssets"))
    EXPECT_EQ(entry.path().filename(), "FoliageData_Shared") << "left behind";
}

TEST_F(FoliageFileTest, EmptyFileLoadsQuietlyAndAnyVersionIsRead) {
  FoliageData empty;
  Bytes bytes = Write(empty);
  // Identifier, version and a cell count of zero: 8 + 4 + 4. A file without cells is valid and
  // loads without a warning, unlike a missing one.
  EXPECT_EQ(bytes.size(), 16u);
  Put("Empty", bytes);
  EXPECT_TRUE(FoliageDataSerializer::LoadFromFileRuntime("Empty").m_FoliageData.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);

  bytes = Write(SampleData());
  // Byte 8 is the low byte of the version, right after the identifier. The number is logged but
  // does not stop the read.
  bytes[8] = 2;
  Put("Version2", bytes);
  EXPECT_EQ(FoliageDataSerializer::LoadFromFileRuntime("Version2").m_FoliageData.size(), 2u);
  EXPECT_TRUE(log.Contains("Reading file with identifier: 6216465313845693513 and version: 2"));
}

TEST_F(FoliageFileTest, MissingOrTamperedFilesGiveEmptyFoliage) {
  EXPECT_TRUE(FoliageDataSerializer::LoadFromFileRuntime("Nothing").m_FoliageData.empty());
  EXPECT_TRUE(log.Contains("Warning, no grass file data exists! Save the grass!", LogLevel::Warning));

  Bytes bytes = Write(SampleData());
  // Changes one byte of the identifier. A mismatch there is logged as an error, whereas the
  // missing file above gives only a warning; both return an empty container.
  bytes[0] = 0x48;
  Put("Tampered", bytes);
  EXPECT_TRUE(FoliageDataSerializer::LoadFromFileEditTime("Tampered").m_FoliageData.empty());
  EXPECT_TRUE(log.Contains("Foliage data has been tampered with! Delete it!", LogLevel::Error));
}

TEST_F(FoliageFileTest, RuntimeConversionBatchesGrassByThousands) {
  FoliageData data;
  // A grid of 50 by 50 with a step of 0.3 runs from 1 to 15.7 in x and z, below 20, so all 2500
  // land in one sub-cell and have to be split there.
  for (int i = 0; i < 2500; ++i) data.AddInstance(3, MakeGrass({1 + (i % 50) * 0.3f, 2, 1 + (i / 50) * 0.3f}), true);
  data.AddInstance(4, MakeTree({5, 0, 5}), false);
  const Bytes bytes = Write(data);

  FoliageDataRuntime runtime;
  ASSERT_TRUE(FoliageDataSerializer::ReadFoliageDataRuntime(bytes, runtime).ok());
  ASSERT_EQ(runtime.m_FoliageData.size(), 1u);
  const auto& cell = runtime.m_FoliageData.begin()->second;
  // The runtime cell takes the extended box, which includes trees reaching out of the cell.
  EXPECT_EQ(cell.m_Bounds, data.m_FoliageData.begin()->second.m_BoundsExtended);
  ASSERT_EQ(cell.m_FoliageDataSubdivided.size(), 1u);
  const auto& batches = cell.m_FoliageDataSubdivided[0].Value.m_TypeHashLocationsRuntime[0].Value.m_EditTime;
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 1000u);
  EXPECT_EQ(batches[1].size(), 1000u);
  EXPECT_EQ(batches[2].size(), 500u);
  const auto& trees = cell.m_TypeHashLocationsRuntime[0].Value.m_EditTime;
  ASSERT_EQ(trees.size(), 1u);
  // Unlike the edit-time read, the runtime read fills in each tree's matrix.
  EXPECT_EQ(trees[0].m_Matrix, trees[0].GetWorldTransform());
  EXPECT_EQ(runtime.GrassCount(), 2500);
}

// The runtime reader builds the container straight from the bytes; it must hold what reading
// the edit-time container and converting it holds.
void ExpectSameRuntime(const FoliageDataRuntime& got_, const FoliageDataRuntime& want_) {
  // Cells are looked up by key, but types, sub-cells and batches are compared by index, so both
  // containers must also hold them in the same order.
  ASSERT_EQ(got_.m_FoliageData.size(), want_.m_FoliageData.size());
  for (const auto& [key, want] : want_.m_FoliageData) {
    const auto& got = got_.m_FoliageData.at(key);
    EXPECT_EQ(got.m_Bounds, want.m_Bounds);
    ASSERT_EQ(got.m_TypeHashLocationsRuntime.size(), want.m_TypeHashLocationsRuntime.size());
    for (std::size_t t = 0; t < want.m_TypeHashLocationsRuntime.size(); ++t) {
      const auto& a = got.m_TypeHashLocationsRuntime[t].Value.m_EditTime;
      const auto& b = want.m_TypeHashLocationsRuntime[t].Value.m_EditTime;
      ASSERT_EQ(a.size(), b.size());
      // Trees are compared through their matrices, one by one in list order.
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].m_Matrix, b[i].m_Matrix);
    }
    ASSERT_EQ(got.m_FoliageDataSubdivided.size(), want.m_FoliageDataSubdivided.size());
    for (std::size_t s = 0; s < want.m_FoliageDataSubdivided.size(); ++s) {
      const auto& a = got.m_FoliageDataSubdivided[s];
      const auto& b = want.m_FoliageDataSubdivided[s];
      EXPECT_EQ(a.Key, b.Key);
      EXPECT_EQ(a.Value.m_Bounds, b.Value.m_Bounds);
      ASSERT_EQ(a.Value.m_TypeHashLocationsRuntime.size(), b.Value.m_TypeHashLocationsRuntime.size());
      for (std::size_t t = 0; t < b.Value.m_TypeHashLocationsRuntime.size(); ++t) {
        const auto& ba = a.Value.m_TypeHashLocationsRuntime[t].Value.m_EditTime;
        const auto& bb = b.Value.m_TypeHashLocationsRuntime[t].Value.m_EditTime;
        ASSERT_EQ(ba.size(), bb.size());
        // Whole batches are compared, so the split points and the order inside each batch must
        // agree as well.
        for (std::size_t i = 0; i < bb.size(); ++i) EXPECT_EQ(ba[i], bb[i]);
      }
    }
  }
}

TEST_F(FoliageFileTest, DirectRuntimeReadEqualsConvertingTheEditTimeContainer) {
  FoliageData data = SampleData();
  // The labels alternate, 650 grass each, so neither reaches 1000 alone, while together they pass
  // it. Both paths must therefore treat the border between labels alike when they form batches.
  for (int i = 0; i < 1300; ++i) data.AddInstance(21, MakeGrass({2, 1, 2 + i * 0.01f}), true, i % 2 ? "a" : "b");
  // Written once and read twice: lists are shuffled on writing, so two separate writes could
  // differ in order and the index-based comparison would fail.
  const Bytes bytes = Write(data);
  FoliageData edit;
  FoliageDataRuntime direct;
  ASSERT_TRUE(FoliageDataSerializer::ReadFoliageData(bytes, edit).ok());
  ASSERT_TRUE(FoliageDataSerializer::ReadFoliageDataRuntime(bytes, direct).ok());
  const FoliageDataRuntime converted = FoliageDataSerializer::ConvertToRuntime(edit);
  ExpectSameRuntime(direct, converted);
}

TEST_F(FoliageFileTest, TheGrassLeftForLaterBakesIntoTheSameBatchesAsAPlainRead) {
  FoliageData data = SampleData();
  // Every third grass is labelled "b". z runs from 2 to nearly 25 and passes 20 at about i = 1800,
  // so two sub-cells receive grass and the first of them needs more than one batch.
  for (int i = 0; i < 2300; ++i) data.AddInstance(21, MakeGrass({2, 1, 2 + i * 0.01f}), true, i % 3 ? "a" : "b");
  Put("deferred", Write(data));
  FoliageDataRuntime plain, deferred;
  FoliagePendingGrass pending;
  const std::string path = (dir / "StreamingAssets" / "deferred").string();
  ASSERT_TRUE(FoliageDataSerializer::LoadRuntimeFromPath(path, plain).ok());
  ASSERT_TRUE(FoliageDataSerializer::LoadRuntimeFromPathDeferred(path, deferred, pending).ok());
  EXPECT_EQ(deferred.TreeCount(), plain.TreeCount()) << "the trees are there at once";
  // The sub-cells already exist, only without batches, so that the baked grass has a place to go.
  EXPECT_EQ(deferred.SubdividedCellCount(), plain.SubdividedCellCount());
  EXPECT_EQ(deferred.GrassCount(), 0) << "the grass is not";
  EXPECT_EQ(static_cast<std::int64_t>(pending.GrassCount()), plain.GrassCount());
  // The records are read from the mapped file after the file itself is gone.
  fs::remove(path);
  // The bake works from pending alone and leaves the container untouched; applying then puts the
  // batches into it. pending is needed by both steps and has to outlive them.
  FoliageDataSerializer::ApplyBakedGrass(deferred, pending, FoliageDataSerializer::BakePendingGrass(pending));
  ExpectSameRuntime(deferred, plain);

  // A bake told to stop gives up before its first entry; applying what it has leaves the grass out.
  FoliageDataRuntime stopped;
  FoliagePendingGrass again;
  ASSERT_TRUE(FoliageDataSerializer::ReadFoliageDataRuntimeDeferred(Write(SampleData()), stopped, again).ok());
  // Set before the bake starts, so the outcome does not depend on timing.
  std::atomic<bool> cancel{true};
  FoliageDataSerializer::ApplyBakedGrass(stopped, again, FoliageDataSerializer::BakePendingGrass(again, &cancel));
  EXPECT_EQ(stopped.GrassCount(), 0);
}

// ---- damaged files ----

// A small file built field by field, so each case can break exactly one thing.
struct FileBuilder {
  FoliageBinaryWriter w;
  // Writes the first 12 bytes, identifier and version. The cell count is left to each case, as
  // some of them damage exactly that.
  FileBuilder() {
    w.WriteUInt64(FoliageGlobals::DISK_IDENTIFIER);
    w.WriteInt32(1);
  }
  // Writes the fixed part of a cell, 4 + 48 + 12 = 64 bytes: key, two boxes of three 50s and three
  // 100s, and the cell index. The caller must add the type count with its types and then the
  // sub-cell count.
  void Cell(std::int32_t key) {
    w.WriteInt32(key);
    for (int i = 0; i < 12; ++i) w.WriteFloat(i % 6 < 3 ? 50.f : 100.f);  // two boxes
    for (int i = 0; i < 3; ++i) w.WriteInt32(0);
  }
  // The length byte and the bytes after it agree, so with 15 or 17 the record is consistent in
  // itself and only the identity's length is wrong.
  void Tree(std::uint8_t guidLength = 16) {
    for (int i = 0; i < 16; ++i) w.WriteFloat(1);
    w.WriteByte(guidLength);
    for (int i = 0; i < guidLength; ++i) w.WriteByte(static_cast<std::uint8_t>(i));
  }
  void Grass() {
    for (int i = 0; i < 10; ++i) w.WriteFloat(1);
  }
  // A sub-cell's fixed part takes 4 + 24 + 12 = 40 bytes, with one box where a cell has two. The
  // type count has to follow.
  void Sub(std::int32_t key) {
    w.WriteInt32(key);
    for (int i = 0; i < 6; ++i) w.WriteFloat(10);
    for (int i = 0; i < 3; ++i) w.WriteInt32(0);
  }
};

// cell 1 with type 7 labelled "L" holding `trees` trees, and `subs` sub-cells of one grass each.
Bytes Small(int trees = 1, std::uint8_t guidLength = 16) {
  // With one tree the offsets used by the damage cases are: cell count at 12, cell at 16, type
  // count at 80, type hash at 84, label count at 88, label at 92, tree count at 94 and first tree
  // at 98. The file is 281 bytes long, and each further tree adds 81.
  FileBuilder f;
  f.w.WriteInt32(1);
  f.Cell(1);
  f.w.WriteInt32(1);
  f.w.WriteInt32(7);
  f.w.WriteInt32(1);
  f.w.WriteString("L");
  f.w.WriteInt32(trees);
  for (int i = 0; i < trees; ++i) f.Tree(guidLength);
  // A single sub-cell with one grass of type 8 follows whatever the arguments are.
  f.w.WriteInt32(1);
  f.Sub(3);
  f.w.WriteInt32(1);
  f.w.WriteInt32(8);
  f.w.WriteInt32(1);
  f.w.WriteString("G");
  f.w.WriteInt32(1);
  f.Grass();
  return f.w.bytes;
}

// One way to damage a file. The bytes come from a function, so they are built inside the case's
// own trace, and expected is searched for as part of the message, which leaves room for the byte
// position.
struct DamageCase {
  const char* name;
  std::function<Bytes()> make;
  const char* expected;  // part of the error
};

std::vector<DamageCase> DamageCases() {
  return {
      {"truncated header",
       [] {
         // Three bytes, fewer than the identifier needs.
         return Bytes{0x49, 0x4C, 0x4F};
       },
       "ends inside"},
      {"huge cell count",
       [] {
         FileBuilder f;
         // No cells follow. The expected text speaks of a count that does not fit, so the number
         // has to be weighed against the bytes left and not found out by reading on to the end.
         f.w.WriteInt32(0x7fffffff);
         return f.w.bytes;
       },
       "do not fit"},
      {"negative cell count",
       [] {
         FileBuilder f;
         f.w.WriteInt32(-1);
         return f.w.bytes;
       },
       "negative count"},
      {"tree count beyond the file",
       [] {
         Bytes b = Small(1);
         // Offset 94 is the low byte of the tree count. Three trees need 243 bytes and only 183
         // are left after the count. Two would need 162, which the sub-cell data behind the real
         // tree could supply, so 2 would not give this error.
         b[12 + 4 + 64 + 12 + 2] = 3;  // the tree list says 3, the file holds 1
         return b;
       },
       "3 trees do not fit"},
      {"identity of 15 bytes", [] { return Small(1, 15); }, "15 bytes long instead of 16"},
      {"identity of 17 bytes", [] { return Small(1, 17); }, "17 bytes long instead of 16"},
      {"text longer than the file",
       [] {
         Bytes b = Small(1);
         b[12 + 4 + 64 + 12] = 0xff;  // the label's length becomes 16383
         // Overwrites the letter "L". Its high bit is clear, which ends the length: 127 + (127 <<
         // 7) = 16383.
         b[12 + 4 + 64 + 12 + 1] = 0x7f;
         return b;
       },
       "does not fit"},
      {"text length over five groups",
       [] {
         FileBuilder f;
         f.w.WriteInt32(1);
         f.Cell(1);
         f.w.WriteInt32(1);
         f.w.WriteInt32(7);
         f.w.WriteInt32(1);
         // Each 0x80 says that another byte follows. Five groups of seven bits already cover a
         // 32-bit length, so the reader must give up instead of shifting further.
         for (int i = 0; i < 6; ++i) f.w.WriteByte(0x80);
         // Enough bytes follow that the file does not simply end inside the length, which would be
         // another error.
         for (int i = 0; i < 20; ++i) f.w.WriteByte(0);
         return f.w.bytes;
       },
       "over five bytes"},
      {"two cells with one key",
       [] {
         FileBuilder f;
         f.w.WriteInt32(2);
         for (int c = 0; c < 2; ++c) {
           f.Cell(5);
           // No types and no sub-cells: each cell is valid by itself, and only the repeated key is
           // wrong. The duplicate cases below are kept as bare for the same reason.
           f.w.WriteInt32(0);
           f.w.WriteInt32(0);
         }
         return f.w.bytes;
       },
       "two cells have the key 5"},
      {"a type twice in a cell",
       [] {
         FileBuilder f;
         f.w.WriteInt32(1);
         f.Cell(5);
         f.w.WriteInt32(2);
         for (int t = 0; t < 2; ++t) {
           f.w.WriteInt32(9);
           // No labels, so the second entry with the same type hash is what the reader meets next.
           f.w.WriteInt32(0);
         }
         f.w.WriteInt32(0);
         return f.w.bytes;
       },
       "tree type 9 twice"},
      {"a label twice in a type",
       [] {
         FileBuilder f;
         f.w.WriteInt32(1);
         f.Cell(5);
         f.w.WriteInt32(1);
         f.w.WriteInt32(9);
         f.w.WriteInt32(2);
         for (int l = 0; l < 2; ++l) {
           f.w.WriteString("A");
           // The lists are empty, so a label must be refused for its name even when it carries no
           // trees.
           f.w.WriteInt32(0);
         }
         // The sub-cell count, which completes the file apart from the repeated label.
         f.w.WriteInt32(0);
         return f.w.bytes;
       },
       "label \"A\" twice"},
      {"two sub-cells with one key",
       [] {
         FileBuilder f;
         f.w.WriteInt32(1);
         f.Cell(5);
         f.w.WriteInt32(0);
         f.w.WriteInt32(2);
         for (int s = 0; s < 2; ++s) {
           f.Sub(4);
           // No grass types in either sub-cell, so the two differ in nothing and clash on the key
           // alone.
           f.w.WriteInt32(0);
         }
         return f.w.bytes;
       },
       "two subdivided cells with the key 4"},
      {"a grass type twice in a sub-cell",
       [] {
         FileBuilder f;
         f.w.WriteInt32(1);
         f.Cell(5);
         f.w.WriteInt32(0);
         f.w.WriteInt32(1);
         f.Sub(4);
         f.w.WriteInt32(2);
         for (int t = 0; t < 2; ++t) {
           f.w.WriteInt32(6);
           f.w.WriteInt32(0);
         }
         return f.w.bytes;
       },
       "grass type 6 twice"},
  };
}

TEST_F(FoliageFileTest, DamagedFilesEndTheReadWithAnErrorAndEmptyFoliage) {
  for (const auto& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = c.make();
    FoliageData edit;
    FoliageDataRuntime runtime;
    FoliageDataRuntime deferred;
    FoliagePendingGrass pending;
    // The same bytes go through all three readers, each with its own output, so nothing one of
    // them leaves behind can hide what another does.
    const auto a = FoliageDataSerializer::ReadFoliageData(bytes, edit);
    const auto b = FoliageDataSerializer::ReadFoliageDataRuntime(bytes, runtime);
    const auto d = FoliageDataSerializer::ReadFoliageDataRuntimeDeferred(bytes, deferred, pending);
    EXPECT_EQ(a.status, Status::Damaged);
    EXPECT_EQ(b.status, Status::Damaged);
    EXPECT_EQ(d.status, Status::Damaged);
    EXPECT_NE(a.message.find(c.expected), std::string::npos) << a.message;
    // The messages must match in full, so the readers have to find the same fault first. For the
    // deferred one this means checking grass records while reading, not when they are baked.
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.message, d.message);
    EXPECT_TRUE(edit.m_FoliageData.empty());
    EXPECT_TRUE(runtime.m_FoliageData.empty());
    EXPECT_TRUE(deferred.m_FoliageData.empty());
    EXPECT_TRUE(pending.empty()) << "nothing is left to bake from a damaged file";
  }
}

TEST_F(FoliageFileTest, EveryTruncationOfAGoodFileIsAnError) {
  // Two trees and one grass, 362 bytes. The counts and the fixed record sizes determine where the
  // file must end, so even a cut of the last byte is noticed.
  const Bytes good = Small(2);
  FoliageDataRuntime runtime;
  ASSERT_TRUE(FoliageDataSerializer::ReadFoliageDataRuntime(good, runtime).ok());
  EXPECT_EQ(runtime.TreeCount(), 2);
  EXPECT_EQ(runtime.GrassCount(), 1);
  // Starts at zero, so an entirely empty file counts as damaged too.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    FoliageData edit;
    EXPECT_EQ(FoliageDataSerializer::ReadFoliageData(cut, edit).status, Status::Damaged) << n;
    // runtime still holds the good file's content at the first cut, so the emptiness check below
    // also shows that a failed read clears what was there before.
    EXPECT_EQ(FoliageDataSerializer::ReadFoliageDataRuntime(cut, runtime).status, Status::Damaged) << n;
    EXPECT_TRUE(edit.m_FoliageData.empty());
    EXPECT_TRUE(runtime.m_FoliageData.empty());
    FoliagePendingGrass pending;
    EXPECT_EQ(FoliageDataSerializer::ReadFoliageDataRuntimeDeferred(cut, runtime, pending).status, Status::Damaged)
        << n;
    EXPECT_TRUE(runtime.m_FoliageData.empty());
    EXPECT_TRUE(pending.empty());
  }
}

TEST_F(FoliageFileTest, TheGameLoadingADamagedFileLogsItAndStartsWithoutFoliage) {
  Put("FoliageData_Gameplay", Small(1, 15));
  const FoliageDataRuntime runtime = FoliageDataSerializer::LoadFromFileRuntime("FoliageData_Gameplay");
  EXPECT_TRUE(runtime.m_FoliageData.empty());
  // The identity's length byte is at 98 + 64 = 162, after the tree's sixteen floats; the position
  // reported is the one just after it.
  const char* kDamaged =
      "Foliage data is damaged: a tree's identity is 15 bytes long instead of 16 (at byte 163); the scene starts "
      "without foliage";
  EXPECT_TRUE(log.Contains(kDamaged, LogLevel::Error));
  // Without this the first load's error would still satisfy the check for the deferred load.
  log.Clear();
  FoliagePendingGrass pending;
  const FoliageDataRuntime deferred = FoliageDataSerializer::LoadFromFileRuntimeDeferred("FoliageData_Gameplay", pending);
  EXPECT_TRUE(deferred.m_FoliageData.empty());
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(log.Contains(kDamaged, LogLevel::Error)) << "the grass left for later is checked as closely";
}

TEST_F(FoliageFileTest, ReadingNeverMovesFoldersOnlyTheAuthoringStepDoes) {
  const fs::path data = dir / "Data";
  const fs::path package = data / "Facetwood/FacetwoodStudio/SharedResources/VerdisFoliage/StreamingAssets";
  fs::create_directories(package);
  Put("x", Small());
  fs::copy_file(dir / "StreamingAssets" / "x", package / "x");
  // Points to a folder that does not exist yet; the data is only in the package folder.
  FoliageDataSerializer::SetStreamingAssetsPath((data / "StreamingAssets").string());

  // The load finds nothing, and it must neither fetch the file from the package folder nor create
  // the missing one.
  EXPECT_TRUE(FoliageDataSerializer::LoadFromFileRuntime("x").m_FoliageData.empty());
  EXPECT_TRUE(fs::exists(package / "x"));
  EXPECT_FALSE(fs::exists(data / "StreamingAssets"));

  // The explicit step moves the folder to where the path already points, so the same load now
  // finds its one tree.
  ASSERT_TRUE(FoliageDataSerializer::RelocatePackageStreamingAssets(data.string()));
  EXPECT_FALSE(fs::exists(package));
  EXPECT_EQ(FoliageDataSerializer::LoadFromFileRuntime("x").TreeCount(), 1);
  // A repeated call has nothing to move and still reports success, so the step can be run again.
  EXPECT_TRUE(FoliageDataSerializer::RelocatePackageStreamingAssets(data.string()));  // already there
}

}  // namespace
}  // namespace Thornvale
