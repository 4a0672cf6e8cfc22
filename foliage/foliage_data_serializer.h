#pragma once
// The scene's foliage file: little-endian, strings with a 7-bit length prefix, cells with their
// trees (81-byte records) and subdivided cells with their grass (40-byte records).
//
// The file comes from outside the program, so the reader trusts nothing in it: every count and
// length is checked against the bytes that are left, a tree identity must be 16 bytes, a key may
// appear only once in its map, and any fault ends the read with an error and an empty container.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foliage/foliage_data.h"
#include "foliage/foliage_data_runtime.h"

namespace Thornvale {

// Appends the file's encodings to a byte buffer.
class FoliageBinaryWriter {
 public:
  std::vector<std::uint8_t> bytes;

  void WriteByte(std::uint8_t v) { bytes.push_back(v); }
  void WriteInt32(std::int32_t v);
  void WriteUInt64(std::uint64_t v);
  void WriteFloat(float v);
  void WriteString(std::string_view text);  // 7-bit groups of the byte count, then the bytes
};

// Reads the encodings from a byte span. The first fault is kept in `error` and every later read
// answers zero, so a caller checks `ok()` once per loop instead of after every field.
class FoliageBinaryReader {
 public:
  explicit FoliageBinaryReader(std::span<const std::uint8_t> data) : m_Data(data) {}

  // The fixed-size reads are inline: a start reads some sixty thousand of them, and each is a
  // length compare before the load; only a fault leaves the header.
  std::uint8_t ReadByte() {
    if (!Take(1, "a byte")) return 0;
    return m_Data[m_Position++];
  }
  std::int32_t ReadInt32() {
    if (!Take(4, "a number")) return 0;
    const std::uint32_t u = LoadU32(m_Data.data() + m_Position);
    m_Position += 4;
    return static_cast<std::int32_t>(u);
  }
  std::uint64_t ReadUInt64();
  float ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32())); }
  std::string_view ReadString();  // a view into the data
  // `n` bytes as they are (a view into the data), or null when fewer are left.
  const std::uint8_t* ReadBytes(std::size_t n, std::string_view what);
  // The next `n` bytes without reading them, or null when fewer are left or a fault was met: for
  // decoding a whole fixed-size record after one check.
  const std::uint8_t* PeekBytes(std::size_t n) const {
    return ok() && n <= remaining() ? m_Data.data() + m_Position : nullptr;
  }
  // A little-endian number at `at`, whatever the machine's order.
  static std::uint32_t LoadU32(const std::uint8_t* at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return u;
  }
  static float LoadFloat(const std::uint8_t* at) { return std::bit_cast<float>(LoadU32(at)); }
  // A count of elements that each take at least `minimumSize` bytes; negative counts and counts
  // that cannot fit in what is left are faults.
  std::int32_t ReadCount(std::size_t minimumSize, std::string_view what);

  bool ok() const { return m_Error.empty(); }
  const std::string& error() const { return m_Error; }
  void Fail(std::string message);
  std::size_t position() const { return m_Position; }
  std::size_t remaining() const { return m_Data.size() - m_Position; }

 private:
  bool Take(std::size_t n, std::string_view what) {
    if (ok() && n <= remaining()) [[likely]]
      return true;
    return TakeFailed(n, what);
  }
  bool TakeFailed(std::size_t n, std::string_view what);
  std::span<const std::uint8_t> m_Data;
  std::size_t m_Position = 0;
  std::string m_Error;
};

// A scene's grass not yet turned into matrices: the records stay in the mapped file, and each
// entry says which sub-cell type of the runtime container they belong to (the cell's key, the
// sub-cell's and the type's index in their arrays) and where its labels' records lie. The reader
// has checked every range against the file, so baking them cannot fail.
struct FoliagePendingGrass {
  struct Entry {
    std::int32_t cellKey = 0;
    std::uint32_t sub = 0, type = 0;
    std::vector<std::pair<const std::uint8_t*, std::size_t>> labels;  // records, count
  };
  std::vector<Entry> entries;
  std::shared_ptr<const void> file;  // keeps the records mapped

  bool empty() const { return entries.empty(); }
  std::size_t GrassCount() const;
};

class FoliageDataSerializer {
 public:
  static constexpr std::size_t TREE_RECORD_SIZE = 81;
  static constexpr std::size_t GRASS_RECORD_SIZE = 40;

  // What reading a file came to; the loaders log the message and use an empty container unless
  // the result is Ok.
  enum class Status { Ok, Missing, Tampered, Damaged };
  struct Result {
    Status status = Status::Ok;
    std::string message;  // empty when Ok
    std::uint64_t identifier = 0;
    std::int32_t version = 0;
    bool headerRead = false;  // the identifier matched and the version was read
    bool ok() const { return status == Status::Ok; }
  };

  // The folder the scene files are read from: set by tests and tools; otherwise "StreamingAssets"
  // next to the running binary when that exists (the build writes the generated files there),
  // else the shipped assets' "StreamingAssets".
  static std::string StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);

  // Authoring: writes `data` (emptied lists dropped, every list shuffled in place first) to the
  // streaming-assets folder. False, with an error logged, when the file could not be written.
  static bool SaveToFile(const std::string& filename, FoliageData& data);
  static bool SaveToPath(const std::string& path, FoliageData& data);

  // Read a file of the streaming-assets folder. Never throws and never moves a folder: a missing,
  // tampered with or damaged file is logged and gives an empty container.
  static FoliageData LoadFromFileEditTime(const std::string& filename);
  static FoliageDataRuntime LoadFromFileRuntime(const std::string& filename);
  // The same with the grass left for a worker to bake (LoadRuntimeFromPathDeferred).
  static FoliageDataRuntime LoadFromFileRuntimeDeferred(const std::string& filename, FoliagePendingGrass& pending);
  // The same by full path, answering what happened instead of only logging it.
  static Result LoadEditTimeFromPath(const std::string& path, FoliageData& out);
  static Result LoadRuntimeFromPath(const std::string& path, FoliageDataRuntime& out);
  // The same, with the trees and the whole layout checked and built now but the grass left in
  // the mapped file for BakePendingGrass (on a worker): a scene can start drawing while its grass
  // is still being baked. On any fault `out` and `pending` are left empty, as above.
  // `quiet` leaves out the header's information line (a worker thread must not log; the caller
  // logs it with LogHeader, as LogResult, on its own thread).
  static Result LoadRuntimeFromPathDeferred(const std::string& path, FoliageDataRuntime& out,
                                            FoliagePendingGrass& pending, bool quiet = false);
  // The file of the streaming-assets folder that the LoadFromFile* calls read.
  static std::string FilePath(const std::string& filename);
  // What the loaders log: the header's identifier and version (when they were read), and a
  // missing, tampered with or damaged file.
  static void LogHeader(const Result& result);
  static void LogResult(const Result& result);
  static Result ReadFoliageDataRuntimeDeferred(std::span<const std::uint8_t> bytes, FoliageDataRuntime& out,
                                               FoliagePendingGrass& pending);
  // One list of batches per pending entry, as the plain read makes them. Stops early, with what
  // it has, once `cancel` is set.
  static std::vector<std::vector<FoliageMatrixBatch>> BakePendingGrass(const FoliagePendingGrass& pending,
                                                                       const std::atomic<bool>* cancel = nullptr);
  // Moves the baked batches into the runtime container the entries were read into.
  static void ApplyBakedGrass(FoliageDataRuntime& data, const FoliagePendingGrass& pending,
                              std::vector<std::vector<FoliageMatrixBatch>>&& baked);
  // From bytes already in memory (the fuzzer, the tests, the benchmark). `out` is left empty on
  // any fault.
  static Result ReadFoliageData(std::span<const std::uint8_t> bytes, FoliageData& out);
  static Result ReadFoliageDataRuntime(std::span<const std::uint8_t> bytes, FoliageDataRuntime& out);
  static void WriteFoliageData(FoliageBinaryWriter& w, FoliageData& data);

  // The edit-time container turned into the runtime one: label lists joined, tree matrices
  // built, grass cut into batches of at most RENDER_BATCH_SIZE matrices.
  static FoliageDataRuntime ConvertToRuntime(const FoliageData& data);

  // Authoring convenience: in a project where the foliage package keeps its own copy of the
  // streaming-assets folder, move it to "<dataFolder>/StreamingAssets/" when that does not exist
  // yet. The game never calls it; reading a file must not move anything.
  static bool RelocatePackageStreamingAssets(const std::string& dataFolder);

  // Record helpers in the file's layouts.
  static void WriteFoliageCellData(FoliageBinaryWriter& w, std::int32_t key, FoliageCellData& cell);
  static void WriteFoliageCellDataSubdivided(FoliageBinaryWriter& w, std::int32_t key, FoliageCellSubdividedData& sub);
  static void WriteListFoliageInstance(FoliageBinaryWriter& w, std::vector<FoliageInstance>& list, bool tree,
                                       bool shuffle);
  static void WriteFoliageInstance(FoliageBinaryWriter& w, const FoliageInstance& instance, bool tree);
  static void WriteVector2(FoliageBinaryWriter& w, Vector2 v);
  static void WriteVector3(FoliageBinaryWriter& w, Vector3 v);
  static void WriteQuaternion(FoliageBinaryWriter& w, Quaternion q);
  static void WriteMatrix4x4(FoliageBinaryWriter& w, const Matrix4x4& m);
  static void WriteBounds(FoliageBinaryWriter& w, const Bounds& b);
  static void WriteFoliageCell(FoliageBinaryWriter& w, const FoliageCell& c);
  static void WriteGuid(FoliageBinaryWriter& w, const Guid& g);

  static FoliageInstance ReadFoliageInstance(FoliageBinaryReader& r, bool tree);
  static Vector2 ReadVector2(FoliageBinaryReader& r);
  static Vector3 ReadVector3(FoliageBinaryReader& r);
  static Quaternion ReadQuaternion(FoliageBinaryReader& r);
  static Matrix4x4 ReadMatrix4x4(FoliageBinaryReader& r);
  static Bounds ReadBounds(FoliageBinaryReader& r);
  static FoliageCell ReadFoliageCell(FoliageBinaryReader& r);
  static Guid ReadGuid(FoliageBinaryReader& r);

  // Shuffles in place: for each index i, swap with a uniformly chosen index of the whole list
  // (the engine's shared generator), so that drawing a leading part of a batch thins evenly.
  static void Shuffle(std::vector<FoliageInstance>& list);
};

}  // namespace Thornvale
