/*
 * Turns foliage into a little-endian binary stream and back, and moves that stream to and from
 * disk. Writing mirrors reading field by field, so a change to a record on one side needs the same
 * change on the other. One parser walks cells, tree types, labels, subdivided cells and grass
 * types, and feeds a sink that fills either the edit-time maps or the flat runtime arrays. A fault
 * sticks in the reader, ends the walk and leaves the caller an empty container. Grass can also be
 * left undecoded in the mapped file, baked later into matrix batches and then put into the
 * container by index.
 */
#include "foliage/foliage_data_serializer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "foliage/foliage_globals.h"
#include "foliage/foliage_log.h"
#include "platform/device/paths.h"
#include "platform/math/random.h"

namespace Thornvale {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTampered = "Foliage data has been tampered with! Delete it!";
constexpr std::string_view kMissing = "Warning, no grass file data exists! Save the grass!";
// Joined to the data folder as plain text, because the path operator / would drop the folder in
// front of a part that begins with a slash. The closing slash matters too: parent_path() takes off
// just that slash and so yields the folder itself.
constexpr std::string_view kPackageStreamingAssets =
    "/Facetwood/FacetwoodStudio/SharedResources/VerdisFoliage/StreamingAssets/";

// Smallest encodings of the counted elements: what a count is checked against.
constexpr std::size_t kMinCellRecord = 4 + 24 + 24 + 12 + 4 + 4;
// Key, box, cell position and type count, 44 bytes when there are no types. If a field is added to
// a record, its minimum must follow: too large a value rejects good files, too small a value
// weakens the check in ReadCount.
constexpr std::size_t kMinSubRecord = 4 + 24 + 12 + 4;
constexpr std::size_t kMinTypeEntry = 4 + 4;
// An empty label still takes one length byte, followed by the four bytes of its instance count.
constexpr std::size_t kMinLabelEntry = 1 + 4;

// While this is empty, StreamingAssetsPath looks for the folder by itself.
std::string g_StreamingAssetsOverride;

// The order of an identity's bytes in the file (see WriteGuid).
constexpr int kGuidOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

// ---- writer ----

void FoliageBinaryWriter::WriteInt32(std::int32_t v) {
  // Shifting an unsigned value puts the low byte first on every host: 1 becomes 01 00 00 00 and -2
  // becomes FE FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void FoliageBinaryWriter::WriteUInt64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void FoliageBinaryWriter::WriteFloat(float v) {
  std::uint32_t u;
  // The bit pattern is copied, not the number converted, so every float survives unchanged; 1.0 is
  // 0x3F800000 and lands in the file as 00 00 80 3F.
  std::memcpy(&u, &v, 4);
  WriteInt32(static_cast<std::int32_t>(u));
}

void FoliageBinaryWriter::WriteString(std::string_view text) {
  std::uint64_t n = text.size();
  // The length goes out in groups of seven bits, lowest first, with the high bit set while more
  // follow. For 300 the first group is 44, written as AC, and the rest is 2, written as 02. The
  // test stands at the end of the loop so that an empty text still writes its single zero byte.
  do {
    std::uint8_t group = n & 0x7f;
    n >>= 7;
    if (n) group |= 0x80;
    bytes.push_back(group);
  } while (n);
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// ---- reader ----

void FoliageBinaryReader::Fail(std::string message) {
  // Only the first fault is kept, since later ones would just follow from it. The position is
  // where the reader stood then, which for a value that did not fit is its start.
  if (m_Error.empty()) m_Error = std::move(message) + " (at byte " + std::to_string(m_Position) + ")";
}

// Answers false on every path, so a caller can return it directly. After an earlier fault it adds
// nothing.
bool FoliageBinaryReader::TakeFailed(std::size_t n, std::string_view what) {
  if (!ok()) return false;
  if (n > remaining()) Fail("the file ends inside " + std::string(what));
  return false;
}

std::uint64_t FoliageBinaryReader::ReadUInt64() {
  if (!Take(8, "the identifier")) return 0;
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(m_Data[m_Position + i]) << (8 * i);
  m_Position += 8;
  return u;
}

// Hands out a pointer into the reader's bytes, not a copy, so it is good only as long as those
// bytes are. The deferred grass relies on this.
const std::uint8_t* FoliageBinaryReader::ReadBytes(std::size_t n, std::string_view what) {
  if (!Take(n, what)) return nullptr;
  const std::uint8_t* at = m_Data.data() + m_Position;
  m_Position += n;
  return at;
}

std::string_view FoliageBinaryReader::ReadString() {
  // At most five groups carry a 32-bit length; a sixth, or a length beyond what is left, is a
  // fault rather than a reason to read on.
  std::uint64_t length = 0;
  // The shifts allowed are 0, 7, 14, 21 and 28. The bytes AC 02 give 44, then 2 << 7 = 256,
  // together 300.
  for (int shift = 0;; shift += 7) {
    if (shift > 28) {
      Fail("a text length runs over five bytes");
      return {};
    }
    const std::uint8_t group = ReadByte();
    if (!ok()) return {};
    length |= static_cast<std::uint64_t>(group & 0x7f) << shift;
    if (!(group & 0x80)) break;
  }
  // Five groups can carry 35 bits, hence the first limit. Testing against the bytes left before
  // moving on keeps the position from ever passing the end.
  if (length > 0x7fffffffu || length > remaining()) {
    Fail("a text of " + std::to_string(length) + " bytes does not fit in the " + std::to_string(remaining()) +
         " bytes left");
    return {};
  }
  // The text is a view into the file's bytes; whoever keeps it longer than those bytes must copy
  // it, as EditTimeSink does for its map keys.
  std::string_view text(reinterpret_cast<const char*>(m_Data.data() + m_Position), static_cast<std::size_t>(length));
  m_Position += static_cast<std::size_t>(length);
  return text;
}

// Reads a count and accepts it only if that many elements of the smallest size could still follow.
// Callers can therefore reserve memory by it: with 100 bytes left, 3 trees of 81 bytes need 243
// and are refused before anything is allocated. A fault yields 0, so the loop behind it does not
// run.
std::int32_t FoliageBinaryReader::ReadCount(std::size_t minimumSize, std::string_view what) {
  const std::int32_t count = ReadInt32();
  if (!ok()) return 0;
  if (count < 0) {
    Fail("a negative count of " + std::string(what) + " (" + std::to_string(count) + ")");
    return 0;
  }
  // Multiplied in 64 bits, because a large count times the record size would not fit in 32.
  if (static_cast<std::uint64_t>(count) * minimumSize > remaining()) {
    Fail(std::to_string(count) + " " + std::string(what) + " do not fit in the " + std::to_string(remaining()) +
         " bytes left");
    return 0;
  }
  return count;
}

// ---- records ----

void FoliageDataSerializer::WriteVector2(FoliageBinaryWriter& w, Vector2 v) {
  w.WriteFloat(v.x);
  w.WriteFloat(v.y);
}
void FoliageDataSerializer::WriteVector3(FoliageBinaryWriter& w, Vector3 v) {
  w.WriteFloat(v.x);
  w.WriteFloat(v.y);
  w.WriteFloat(v.z);
}
void FoliageDataSerializer::WriteQuaternion(FoliageBinaryWriter& w, Quaternion q) {
  w.WriteFloat(q.x);
  w.WriteFloat(q.y);
  w.WriteFloat(q.z);
  w.WriteFloat(q.w);
}
// Element by element in row order, so the file does not depend on how the matrix lies in memory.
void FoliageDataSerializer::WriteMatrix4x4(FoliageBinaryWriter& w, const Matrix4x4& m) {
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) w.WriteFloat(m(row, col));
}
void FoliageDataSerializer::WriteBounds(FoliageBinaryWriter& w, const Bounds& b) {
  WriteVector3(w, b.center);
  WriteVector3(w, b.size());
}
void FoliageDataSerializer::WriteFoliageCell(FoliageBinaryWriter& w, const FoliageCell& c) {
  w.WriteInt32(c.x);
  w.WriteInt32(c.y);
  w.WriteInt32(c.z);
}
// The identity's first field as 32-bit and the next two as 16-bit little-endian numbers, then
// the last eight bytes as they are (our bytes are in the order the text shows them).
void FoliageDataSerializer::WriteGuid(FoliageBinaryWriter& w, const Guid& g) {
  // The length byte is part of the record and is checked on reading. An identity with the bytes 00
  // 01 02 03 04 05 06 07 is written as 03 02 01 00 05 04 07 06, the other eight following in
  // order.
  w.WriteByte(16);
  for (int i : kGuidOrder) w.WriteByte(g.bytes[i]);
}

Vector2 FoliageDataSerializer::ReadVector2(FoliageBinaryReader& r) {
  Vector2 v;
  v.x = r.ReadFloat();
  v.y = r.ReadFloat();
  return v;
}
Vector3 FoliageDataSerializer::ReadVector3(FoliageBinaryReader& r) {
  Vector3 v;
  v.x = r.ReadFloat();
  v.y = r.ReadFloat();
  v.z = r.ReadFloat();
  return v;
}
Quaternion FoliageDataSerializer::ReadQuaternion(FoliageBinaryReader& r) {
  Quaternion q;
  q.x = r.ReadFloat();
  q.y = r.ReadFloat();
  q.z = r.ReadFloat();
  q.w = r.ReadFloat();
  return q;
}
Matrix4x4 FoliageDataSerializer::ReadMatrix4x4(FoliageBinaryReader& r) {
  Matrix4x4 m;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) m(row, col) = r.ReadFloat();
  return m;
}
Bounds FoliageDataSerializer::ReadBounds(FoliageBinaryReader& r) {
  const Vector3 center = ReadVector3(r);
  const Vector3 size = ReadVector3(r);
  return Bounds(center, size);
}
FoliageCell FoliageDataSerializer::ReadFoliageCell(FoliageBinaryReader& r) {
  FoliageCell c;
  c.x = r.ReadInt32();
  c.y = r.ReadInt32();
  c.z = r.ReadInt32();
  return c;
}
Guid FoliageDataSerializer::ReadGuid(FoliageBinaryReader& r) {
  Guid g;
  const std::uint8_t length = r.ReadByte();
  if (!r.ok()) return g;
  if (length != 16) {
    r.Fail("a tree's identity is " + std::to_string(length) + " bytes long instead of 16");
    return g;
  }
  // The file's byte at place k goes to bytes[kGuidOrder[k]]. The table only swaps pairs, so it is
  // its own inverse and serves both directions. If the file ends here the identity is partly
  // filled, and the caller has to ask ok() before using it.
  for (int i : kGuidOrder) g.bytes[i] = r.ReadByte();
  return g;
}

// A tree takes 81 bytes: box 24, position 12, rotation 16, scale 12, identity 17. Grass leaves out
// the box and the identity and takes 40. Nothing in the record says which it is, so reader and
// writer must pass the same flag.
void FoliageDataSerializer::WriteFoliageInstance(FoliageBinaryWriter& w, const FoliageInstance& instance, bool tree) {
  if (tree) WriteBounds(w, instance.m_Bounds);
  WriteVector3(w, instance.m_Position);
  WriteQuaternion(w, instance.m_Rotation);
  WriteVector3(w, instance.m_Scale);
  if (tree) WriteGuid(w, instance.m_UniqueId);
}

FoliageInstance FoliageDataSerializer::ReadFoliageInstance(FoliageBinaryReader& r, bool tree) {
  FoliageInstance instance;
  // A whole tree record with an identity of the right length is decoded after one check of its
  // size; anything else is read field by field below, which finds and names the fault.
  constexpr std::size_t kIdentityAt = TREE_RECORD_SIZE - 17;
  // The 16 floats fill bytes 0 to 63, the length byte sits at 64 and the identity at 65 to 80. A
  // null pointer, from grass or from too few bytes left, leads to the slow way below.
  if (const std::uint8_t* at = tree ? r.PeekBytes(TREE_RECORD_SIZE) : nullptr; at && at[kIdentityAt] == 16) {
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = FoliageBinaryReader::LoadFloat(at + 4 * i);
    instance.m_Bounds = Bounds({f[0], f[1], f[2]}, {f[3], f[4], f[5]});
    instance.m_Position = {f[6], f[7], f[8]};
    instance.m_Rotation = Quaternion{f[9], f[10], f[11], f[12]};
    instance.m_Scale = {f[13], f[14], f[15]};
      const std::uint8_t* id = at + kIdentityAt + 1;
    for (int i = 0; i < 16; ++i) instance.m_UniqueId.bytes[kGuidOrder[i]] = id[i];
    // The record was only peeked at so far; this moves the reader past it, so the next read starts
    // at the following record.
    r.ReadBytes(TREE_RECORD_SIZE, "a tree");
    return instance;
  }
  if (tree) instance.m_Bounds = ReadBounds(r);
  instance.m_Position = ReadVector3(r);
  instance.m_Rotation = ReadQuaternion(r);
  instance.m_Scale = ReadVector3(r);
  if (tree) instance.m_UniqueId = ReadGuid(r);
  return instance;
}

// Reorders the list in place by swapping each place with a randomly drawn one. The elements stay
// the same, and an empty list draws no number.
void FoliageDataSerializer::Shuffle(std::vector<FoliageInstance>& list) {
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) std::swap(list[i], list[Random::RangeInt(0, count)]);
}

// The shuffle acts on the caller's own list, which is why it is not const: saving changes the
// order in memory, and two saves of the same data can differ in their bytes. Nothing may therefore
// depend on an instance's index across a save.
void FoliageDataSerializer::WriteListFoliageInstance(FoliageBinaryWriter& w, std::vector<FoliageInstance>& list,
                                                     bool tree, bool shuffle) {
  if (shuffle) Shuffle(list);
  w.WriteInt32(static_cast<std::int32_t>(list.size()));
  for (const auto& instance : list) WriteFoliageInstance(w, instance, tree);
}

namespace {

// Shared by cells and subdivided cells: type count, then for each type its hash and label count,
// then for each label its text and its list. The flag picks the tree or the grass record and has
// to match the branch of ParseCells that reads it back.
void WriteTypes(FoliageBinaryWriter& w, FoliageTypeMap& types, bool tree) {
  w.WriteInt32(static_cast<std::int32_t>(types.size()));
  for (auto& [hash, labels] : types) {
    w.WriteInt32(hash);
    w.WriteInt32(static_cast<std::int32_t>(labels.size()));
    for (auto& [label, list] : labels) {
      w.WriteString(label);
      FoliageDataSerializer::WriteListFoliageInstance(w, list, tree, true);
    }
  }
}

}  // namespace

void FoliageDataSerializer::WriteFoliageCellDataSubdivided(FoliageBinaryWriter& w, std::int32_t key,
                                                           FoliageCellSubdividedData& sub) {
  w.WriteInt32(key);
  WriteBounds(w, sub.m_Bounds);
  WriteFoliageCell(w, sub.m_Position);
  WriteTypes(w, sub.m_TypeHashLocationsEditor, false);
}

// The order here is the one ParseCells expects: key, plain box, extended box, position, tree
// types, subdivided cells. A subdivided cell has one box instead of two.
void FoliageDataSerializer::WriteFoliageCellData(FoliageBinaryWriter& w, std::int32_t key, FoliageCellData& cell) {
  w.WriteInt32(key);
  WriteBounds(w, cell.m_Bounds);
  WriteBounds(w, cell.m_BoundsExtended);
  WriteFoliageCell(w, cell.m_Position);
  WriteTypes(w, cell.m_TypeHashLocationsEditor, true);
  w.WriteInt32(static_cast<std::int32_t>(cell.m_FoliageDataSubdivided.size()));
  for (auto& [subKey, sub] : cell.m_FoliageDataSubdivided) WriteFoliageCellDataSubdivided(w, subKey, sub);
}

void FoliageDataSerializer::WriteFoliageData(FoliageBinaryWriter& w, FoliageData& data) {
  w.WriteUInt64(FoliageGlobals::DISK_IDENTIFIER);
  w.WriteInt32(FoliageGlobals::DISK_VERSION);
  // Has to come before the cell count is written, because the count stands ahead of the cells and
  // must match the loop below. It works on the caller's data, not on a copy.
  data.RemoveEmptyData();
  w.WriteInt32(static_cast<std::int32_t>(data.m_FoliageData.size()));
  for (auto& [key, cell] : data.m_FoliageData) WriteFoliageCellData(w, key, cell);
}

// ---- reading ----

namespace {

struct GrassRecord {
  float f[10];  // position, rotation, scale
};
// The record is copied from the file as one block of 40 bytes, so any padding or extra member
// would shift every field after it.
static_assert(sizeof(GrassRecord) == FoliageDataSerializer::GRASS_RECORD_SIZE);

GrassRecord DecodeGrass(const std::uint8_t* at) {
  GrassRecord g;
  // On a little-endian host the file's bytes already are the floats. The copy goes through memcpy
  // because labels of any length come before the records, so they need not be aligned for float;
  // other hosts put each number together byte by byte.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&g, at, sizeof g);
  } else {
    for (int i = 0; i < 10; ++i) {
      std::uint32_t u = 0;
      for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(at[i * 4 + b]) << (8 * b);
      std::memcpy(&g.f[i], &u, 4);
    }
  }
  return g;
}

// Hands each of `count` grass records at `records` to `grass(position, rotation, scale)`.
template <class F>
void DecodeGrassRecords(const std::uint8_t* records, std::int32_t count, F&& grass) {
  for (std::int32_t i = 0; i < count; ++i) {
    GrassRecord g = DecodeGrass(records + static_cast<std::size_t>(i) * FoliageDataSerializer::GRASS_RECORD_SIZE);
    grass(Vector3{g.f[0], g.f[1], g.f[2]}, Quaternion{g.f[3], g.f[4], g.f[5], g.f[6]}, Vector3{g.f[7], g.f[8], g.f[9]});
  }
}

// One walk over the file for every container; the sink decides what is kept and answers false
// for a key its map already holds.
template <class Sink>
void ParseCells(FoliageBinaryReader& r, Sink& sink) {
  // A sink is called in file order: BeginCell, then for each tree type BeginType, its labels with
  // their trees and EndType, then the same nesting for subdivided cells and grass. Sinks count on
  // this, since each Begin call sets the pointers the later calls write through. Bytes behind the
  // last cell are not looked at.
  const std::int32_t cellCount = r.ReadCount(kMinCellRecord, "cells");
  for (std::int32_t c = 0; c < cellCount && r.ok(); ++c) {
    const std::int32_t key = r.ReadInt32();
    const Bounds bounds = FoliageDataSerializer::ReadBounds(r);
    const Bounds extended = FoliageDataSerializer::ReadBounds(r);
    const FoliageCell position = FoliageDataSerializer::ReadFoliageCell(r);
    // A failed read still returns some value, so the reader is asked before anything reaches the
    // sink. Otherwise a cut-off file could add a cell with a made-up key or be reported as having
    // a duplicate.
    if (!r.ok()) return;
    if (!sink.BeginCell(key, bounds, extended, position))
      return r.Fail("two cells have the key " + std::to_string(key));

    const std::int32_t typeCount = r.ReadCount(kMinTypeEntry, "tree types");
    for (std::int32_t t = 0; t < typeCount && r.ok(); ++t) {
      const std::int32_t typeHash = r.ReadInt32();
      if (!r.ok()) return;
      if (!sink.BeginType(typeHash)) return r.Fail("a cell lists the tree type " + std::to_string(typeHash) + " twice");
      const std::int32_t labelCount = r.ReadCount(kMinLabelEntry, "labels");
      for (std::int32_t l = 0; l < labelCount && r.ok(); ++l) {
        const std::string_view label = r.ReadString();
        const std::int32_t count = r.ReadCount(FoliageDataSerializer::TREE_RECORD_SIZE, "trees");
        if (!r.ok()) return;
        if (!sink.BeginLabel(label, count))
          return r.Fail("a tree type lists the label \"" + std::string(label) + "\" twice");
        for (std::int32_t i = 0; i < count && r.ok(); ++i) {
          FoliageInstance tree = FoliageDataSerializer::ReadFoliageInstance(r, true);
          if (r.ok()) sink.Tree(tree);
        }
      }
      sink.EndType();
    }

    // After a fault among the trees this yields 0, so the grass part is passed over and the outer
    // loop ends.
    const std::int32_t subCount = r.ReadCount(kMinSubRecord, "subdivided cells");
    for (std::int32_t s = 0; s < subCount && r.ok(); ++s) {
      const std::int32_t subKey = r.ReadInt32();
      const Bounds subBounds = FoliageDataSerializer::ReadBounds(r);
      const FoliageCell subPosition = FoliageDataSerializer::ReadFoliageCell(r);
      if (!r.ok()) return;
      if (!sink.BeginSub(subKey, subBounds, subPosition))
        return r.Fail("a cell has two subdivided cells with the key " + std::to_string(subKey));
      const std::int32_t subTypeCount = r.ReadCount(kMinTypeEntry, "grass types");
      for (std::int32_t t = 0; t < subTypeCount && r.ok(); ++t) {
        const std::int32_t typeHash = r.ReadInt32();
        if (!r.ok()) return;
        if (!sink.BeginSubType(typeHash))
          return r.Fail("a subdivided cell lists the grass type " + std::to_string(typeHash) + " twice");
        const std::int32_t labelCount = r.ReadCount(kMinLabelEntry, "labels");
        for (std::int32_t l = 0; l < labelCount && r.ok(); ++l) {
          const std::string_view label = r.ReadString();
          const std::int32_t count = r.ReadCount(FoliageDataSerializer::GRASS_RECORD_SIZE, "grass instances");
          if (!r.ok()) return;
          if (!sink.BeginSubLabel(label, count))
            return r.Fail("a grass type lists the label \"" + std::string(label) + "\" twice");
          // The count was checked against what is left, so the records are taken whole.
          const std::size_t size = static_cast<std::size_t>(count) * FoliageDataSerializer::GRASS_RECORD_SIZE;
          // One size check covers all the records, and the pointer lets the sink decode them now
          // or only note where they are.
          const std::uint8_t* records = r.ReadBytes(size, "grass instances");
          if (!records) return;
          sink.GrassRecords(records, count);
        }
        sink.EndSubType();
      }
    }
  }
}

// Fills the edit-time maps and keeps the labels, which the runtime form drops. The pointers lead
// to the entry opened last, so each is valid only between its Begin call and the next one of the
// same level. Tree and grass types can share the label and list pointers because the walk finishes
// all trees of a cell before its first grass.
class EditTimeSink {
 public:
  explicit EditTimeSink(FoliageData& data) : m_Data(data) {}

  bool BeginCell(std::int32_t key, const Bounds& bounds, const Bounds& extended, const FoliageCell& position) {
    auto [it, added] = m_Data.m_FoliageData.try_emplace(key);
    if (!added) return false;
    m_Cell = &it->second;
    m_Cell->m_Bounds = bounds;
    m_Cell->m_BoundsExtended = extended;
    m_Cell->m_Position = position;
    return true;
  }
  bool BeginType(std::int32_t hash) {
    auto [it, added] = m_Cell->m_TypeHashLocationsEditor.try_emplace(hash);
    m_Labels = &it->second;
    return added;
  }
  bool BeginLabel(std::string_view label, std::int32_t count) {
    auto [it, added] = m_Labels->try_emplace(std::string(label));
    m_List = &it->second;
    // ReadCount has already tied this number to the bytes left, so a wrong count cannot ask for
    // more memory than the file's size justifies.
    m_List->reserve(static_cast<std::size_t>(count));
    return added;
  }
  void Tree(const FoliageInstance& tree) { m_List->push_back(tree); }
  void EndType() {}
  bool BeginSub(std::int32_t key, const Bounds& bounds, const FoliageCell& position) {
    auto [it, added] = m_Cell->m_FoliageDataSubdivided.try_emplace(key);
    if (!added) return false;
    m_Sub = &it->second;
    m_Sub->m_Bounds = bounds;
    m_Sub->m_Position = position;
    return true;
  }
  bool BeginSubType(std::int32_t hash) {
    auto [it, added] = m_Sub->m_TypeHashLocationsEditor.try_emplace(hash);
    m_Labels = &it->second;
    return added;
  }
  bool BeginSubLabel(std::string_view label, std::int32_t count) { return BeginLabel(label, count); }
  void GrassRecords(const std::uint8_t* records, std::int32_t count) {
    DecodeGrassRecords(records, count, [this](Vector3 p, Quaternion q, Vector3 s) {
      // The file has no box and no identity for grass, so those members keep their defaults.
      FoliageInstance grass;
      grass.m_Position = p;
      grass.m_Rotation = q;
      grass.m_Scale = s;
      m_List->push_back(grass);
    });
  }
  void EndSubType() {}

 private:
  FoliageData& m_Data;
  FoliageCellData* m_Cell = nullptr;
  FoliageCellSubdividedData* m_Sub = nullptr;
  FoliageLabelMap* m_Labels = nullptr;
  std::vector<FoliageInstance>* m_List = nullptr;
};

// Turns `count` grass records into world matrices appended to `batches`, filling the last batch
// up to RENDER_BATCH_SIZE before starting the next.
void BakeGrass(const std::uint8_t* records, std::int32_t count, std::vector<FoliageMatrixBatch>& batches) {
  constexpr auto kBatch = static_cast<std::size_t>(FoliageGlobals::RENDER_BATCH_SIZE);
  std::size_t left = static_cast<std::size_t>(count);
  DecodeGrassRecords(records, count, [&](Vector3 p, Quaternion q, Vector3 s) {
    // Were the batch size 4, ten records would give batches of 4, 4 and 2, reserved at exactly
    // those sizes because `left` is then 10, 6 and 2. A second label with three more puts two into
    // the last batch and starts a new one with the third, so labels leave no gaps between batches.
    if (batches.empty() || batches.back().size() == kBatch) {
      batches.emplace_back();
      batches.back().reserve(std::min(kBatch, left));
    }
    batches.back().push_back(FoliageInstance::WorldTransform(p, q, s));
    --left;
  });
}

// Builds the runtime container straight from the file (the same result as reading the edit-time
// container and converting it, without holding a million grass records twice). Keys are checked
// with hash sets so that a hostile file with many entries cannot make the check quadratic.
class RuntimeSink {
 public:
  explicit RuntimeSink(FoliageDataRuntime& data) : m_Data(data) {}

  // The plain box is dropped; the extended one becomes the culling box. The key sets are emptied
  // here because a type or subdivided key must be unique only within its cell.
  bool BeginCell(std::int32_t key, const Bounds&, const Bounds& extended, const FoliageCell& position) {
    auto [it, added] = m_Data.m_FoliageData.try_emplace(key);
    if (!added) return false;
    m_Cell = &it->second;
    m_CellKey = key;
    m_Cell->m_Bounds = extended;
    m_Cell->m_Position = position;
    m_CellTypes.clear();
    m_SubKeys.clear();
    return true;
  }
  bool BeginType(std::int32_t hash) {
    if (!m_CellTypes.insert(hash).second) return false;
    m_Cell->m_TypeHashLocationsRuntime.push_back({hash, FoliageTuple<FoliageInstance>{}});
    // The trees of all labels of this type go into this one list. Adding another type may move the
    // list objects, so the pointer is taken afresh after each push_back and never kept across one.
    m_Trees = &m_Cell->m_TypeHashLocationsRuntime.back().Value.m_EditTime;
    m_Labels.clear();
    return true;
  }
  bool BeginLabel(std::string_view label, std::int32_t count) {
    // The set holds views into the file's bytes. That works because the sink lives only inside
    // ReadAll, while the bytes belong to its caller.
    if (!m_Labels.insert(label).second) return false;
    m_Trees->reserve(m_Trees->size() + static_cast<std::size_t>(count));
    return true;
  }
  void Tree(FoliageInstance& tree) {
    // The matrix is not stored in the file. It must be built before the push, since the list
    // receives a copy.
    tree.BuildWorldMatrix();
    m_Trees->push_back(tree);
  }
  void EndType() { m_Trees->shrink_to_fit(); }
  bool BeginSub(std::int32_t key, const Bounds& bounds, const FoliageCell& position) {
    if (!m_SubKeys.insert(key).second) return false;
    m_Cell->m_FoliageDataSubdivided.push_back({key, FoliageCellSubdividedDataRuntime{}});
    m_Sub = &m_Cell->m_FoliageDataSubdivided.back().Value;
    m_Sub->m_Bounds = bounds;
    m_Sub->m_Position = position;
    m_SubTypes.clear();
    return true;
  }
  bool BeginSubType(std::int32_t hash) {
    if (!m_SubTypes.insert(hash).second) return false;
    m_Sub->m_TypeHashLocationsRuntime.push_back({hash, FoliageTuple<FoliageMatrixBatch>{}});
    m_Batches = &m_Sub->m_TypeHashLocationsRuntime.back().Value.m_EditTime;
    m_Labels.clear();
    // Must follow the push_back above, because the entry records the index of the type just added.
    // An entry is made even for a type without labels.
    BeginPendingEntry(m_CellKey);
    return true;
  }
  bool BeginSubLabel(std::string_view label, std::int32_t) { return m_Labels.insert(label).second; }
  void GrassRecords(const std::uint8_t* records, std::int32_t count) {
    if (m_Pending) {
      // Left in the file for the baking worker: only where the records lie is kept now.
      if (m_PendingEntry) m_PendingEntry->labels.emplace_back(records, static_cast<std::size_t>(count));
      return;
    }
    BakeGrass(records, count, *m_Batches);
  }
  // The pointer is good only until the next entry is added, which may move them all.
  void EndSubType() { m_PendingEntry = nullptr; }

  // Grass is left for later (FoliagePendingGrass) instead of being baked now.
  void DeferGrass(FoliagePendingGrass* pending) { m_Pending = pending; }

 private:
  // Notes the place by cell key and indices, not by address, so the place can still be found after
  // the container has been moved. With one subdivided cell and one type just added, both sizes are
  // 1 and both indices 0.
  void BeginPendingEntry(std::int32_t cellKey) {
    if (!m_Pending) return;
    FoliagePendingGrass::Entry& e = m_Pending->entries.emplace_back();
    e.cellKey = cellKey;
    e.sub = static_cast<std::uint32_t>(m_Cell->m_FoliageDataSubdivided.size() - 1);
    e.type = static_cast<std::uint32_t>(m_Sub->m_TypeHashLocationsRuntime.size() - 1);
    m_PendingEntry = &e;
  }

  FoliageDataRuntime& m_Data;
  FoliageCellDataRuntime* m_Cell = nullptr;
  std::int32_t m_CellKey = 0;
  FoliageCellSubdividedDataRuntime* m_Sub = nullptr;
  std::vector<FoliageInstance>* m_Trees = nullptr;
  std::vector<FoliageMatrixBatch>* m_Batches = nullptr;
  FoliagePendingGrass* m_Pending = nullptr;
  FoliagePendingGrass::Entry* m_PendingEntry = nullptr;
  std::unordered_set<std::int32_t> m_CellTypes, m_SubKeys, m_SubTypes;
  std::unordered_set<std::string_view> m_Labels;
};

// The common path of all reads. It empties the target, checks the identifier, reads the version
// and runs the parser. On any failure the target is empty, never half filled, and the result
// carries the reason. The version is reported but does not select a different layout.
template <class Container, class Sink>
FoliageDataSerializer::Result ReadAll(std::span<const std::uint8_t> bytes, Container& out,
                                      FoliagePendingGrass* pending = nullptr, bool log = true) {
  using Status = FoliageDataSerializer::Status;
  FoliageDataSerializer::Result result;
  out = Container{};
  FoliageBinaryReader r(bytes);
  result.identifier = r.ReadUInt64();
  // The reader is asked first: a file under eight bytes also gives a wrong identifier, namely 0,
  // but it is cut off and belongs under Damaged below.
  if (r.ok() && result.identifier != FoliageGlobals::DISK_IDENTIFIER) {
    result.status = Status::Tampered;
    result.message = std::string(kTampered);
    return result;
  }
  result.version = r.ReadInt32();
  if (r.ok()) {
    result.headerRead = true;
    if (log) FoliageDataSerializer::LogHeader(result);
    Sink sink(out);
    // Chosen at compile time because the edit-time sink has no such method. A null pointer means
    // the grass is baked at once.
    if constexpr (std::is_same_v<Sink, RuntimeSink>) sink.DeferGrass(pending);
    ParseCells(r, sink);
  }
  if (!r.ok()) {
    // What was parsed before the fault is thrown away, and the pending entries with it, since
    // their keys and indices would point into cells that no longer exist.
    out = Container{};
    if (pending) pending->entries.clear();
    result.status = Status::Damaged;
    result.message = "Foliage data is damaged: " + r.error();
  }
  return result;
}

// False, with the result saying why, when `path` is missing or is not a plain file.
bool IsFoliageFile(const std::string& path, FoliageDataSerializer::Result& result) {
  using Status = FoliageDataSerializer::Status;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) return true;
  const bool missing = !fs::exists(path, ec);
  result.status = missing ? Status::Missing : Status::Damaged;
  result.message = missing ? std::string(kMissing) : "Foliage data is not a file: " + path;
  return false;
}

// The whole file in memory: one read, then the parse works on bytes with no stream in between.
// The buffer is not cleared first; the read fills it.
struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
  std::span<const std::uint8_t> span() const { return {data.get(), size}; }
};

FoliageDataSerializer::Result ReadFileBytes(const std::string& path, FileBytes& bytes) {
  using Status = FoliageDataSerializer::Status;
  FoliageDataSerializer::Result result;
  if (!IsFoliageFile(path, result)) return result;
  std::error_code ec;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  const auto size = fs::file_size(path, ec);
  // Either step can fail alone, so the file is closed here if only its size could not be found. An
  // empty file passes and is later reported by ReadAll as ending inside the identifier.
  if (!f || ec) {
    if (f) std::fclose(f);
    result.status = Status::Damaged;
    result.message = "Foliage data cannot be read: " + path;
    return result;
  }
  bytes.data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
  // A file that shrank while being read is judged by what arrived.
  bytes.size = size ? std::fread(bytes.data.get(), 1, static_cast<std::size_t>(size), f) : 0;
  std::fclose(f);
  return result;
}

// The whole file mapped read-only: the deferred read touches only the pages of its layout and
// trees now, and the grass pages when the worker bakes them. The file is written beside and moved
// over, never changed in place, so a mapping stays whole while it is held.
struct MappedFile {
  // Stays null for an empty file, which leaves nothing to unmap. The object is shared through a
  // pointer and should not be copied, because two copies would unmap the same pages twice.
  void* data = nullptr;
  std::size_t size = 0;
  ~MappedFile() {
    if (data) ::munmap(data, size);
  }
  std::span<const std::uint8_t> span() const { return {static_cast<const std::uint8_t*>(data), size}; }
};

FoliageDataSerializer::Result MapFile(const std::string& path, std::shared_ptr<MappedFile>& out) {
  using Status = FoliageDataSerializer::Status;
  FoliageDataSerializer::Result result;
  if (!IsFoliageFile(path, result)) return result;
  out = std::make_shared<MappedFile>();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    result.status = Status::Damaged;
    result.message = "Foliage data cannot be read: " + path;
    return result;
  }
  // mmap refuses a length of zero, so an empty file is left as an empty span and the parser
  // reports it.
  if (st.st_size > 0) {
    void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      ::close(fd);
      result.status = Status::Damaged;
      result.message = "Foliage data cannot be read: " + path;
      return result;
    }
    // The mapping outlives the descriptor, which is why that can be closed right after this.
    out->data = at;
    out->size = static_cast<std::size_t>(st.st_size);
  }
  ::close(fd);
  return result;
}

}  // namespace

void FoliageDataSerializer::LogHeader(const Result& result) {
  if (result.headerRead)
    FoliageLog::i("Reading file with identifier: " + std::to_string(result.identifier) +
                  " and version: " + std::to_string(result.version));
}

void FoliageDataSerializer::LogResult(const Result& result) {
  using Status = FoliageDataSerializer::Status;
  switch (result.status) {
    case Status::Ok: break;
    case Status::Missing: FoliageLog::w(result.message); break;
    case Status::Tampered: FoliageLog::e(result.message); break;
    case Status::Damaged: FoliageLog::e(result.message + "; the scene starts without foliage"); break;
  }
}

namespace {

template <class Container, class Sink>
FoliageDataSerializer::Result LoadFromPath(const std::string& path, Container& out) {
  // Needed although ReadAll clears the target too: a missing or unreadable file returns before
  // ReadAll is reached. The buffer is freed at the end, which is fine because no grass is deferred
  // on this path.
  out = Container{};
  FileBytes bytes;
  FoliageDataSerializer::Result result = ReadFileBytes(path, bytes);
  if (!result.ok()) return result;
  return ReadAll<Container, Sink>(bytes.span(), out);
}

}  // namespace

FoliageDataSerializer::Result FoliageDataSerializer::ReadFoliageData(std::span<const std::uint8_t> bytes,
                                                                     FoliageData& out) {
  return ReadAll<FoliageData, EditTimeSink>(bytes, out);
}

FoliageDataSerializer::Result FoliageDataSerializer::ReadFoliageDataRuntime(std::span<const std::uint8_t> bytes,
                                                                            FoliageDataRuntime& out) {
  return ReadAll<FoliageDataRuntime, RuntimeSink>(bytes, out);
}

// The entries in `pending` point into `bytes`, and no file is attached to hold them, so the caller
// must keep the bytes alive until BakePendingGrass has finished.
FoliageDataSerializer::Result FoliageDataSerializer::ReadFoliageDataRuntimeDeferred(std::span<const std::uint8_t> bytes,
                                                                                    FoliageDataRuntime& out,
                                                                                    FoliagePendingGrass& pending) {
  pending = FoliagePendingGrass{};
  return ReadAll<FoliageDataRuntime, RuntimeSink>(bytes, out, &pending);
}

FoliageDataSerializer::Result FoliageDataSerializer::LoadRuntimeFromPathDeferred(const std::string& path,
                                                                                 FoliageDataRuntime& out,
                                                                                 FoliagePendingGrass& pending,
                                                                                 bool quiet) {
  out = FoliageDataRuntime{};
  pending = FoliagePendingGrass{};
  std::shared_ptr<MappedFile> file;
  Result result = MapFile(path, file);
  if (!result.ok()) return result;
  result = ReadAll<FoliageDataRuntime, RuntimeSink>(file->span(), out, &pending, !quiet);
  // The mapping is handed over only when grass is waiting. Otherwise it ends with this function,
  // as the container itself holds no pointer into the file.
  if (!pending.empty()) pending.file = std::move(file);
  return result;
}

std::size_t FoliagePendingGrass::GrassCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries)
    for (const auto& [records, count] : e.labels) n += count;
  return n;
}

// Reads the pending entries and never the container, so it can run on another thread while the
// scene is in use. The result has one slot per entry at the same index, which is how
// ApplyBakedGrass matches them.
std::vector<std::vector<FoliageMatrixBatch>> FoliageDataSerializer::BakePendingGrass(const FoliagePendingGrass& pending,
                                                                                    const std::atomic<bool>* cancel) {
  std::vector<std::vector<FoliageMatrixBatch>> baked(pending.entries.size());
  for (std::size_t i = 0; i < pending.entries.size(); ++i) {
    // Looked at between entries, so a cancel waits for at most one grass type. Relaxed order is
    // enough because the flag guards no other data. Entries not reached stay empty, and
    // ApplyBakedGrass cannot tell them from types without grass.
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    for (const auto& [records, count] : pending.entries[i].labels)
      BakeGrass(records, static_cast<std::int32_t>(count), baked[i]);
  }
  return baked;
}

void FoliageDataSerializer::ApplyBakedGrass(FoliageDataRuntime& data, const FoliagePendingGrass& pending,
                                            std::vector<std::vector<FoliageMatrixBatch>>&& baked) {
  for (std::size_t i = 0; i < pending.entries.size() && i < baked.size(); ++i) {
    const FoliagePendingGrass::Entry& e = pending.entries[i];
    auto cell = data.m_FoliageData.find(e.cellKey);
    // Grass is never added or removed while the scene runs, so the places read stay; a container
    // replaced in between simply does not get it.
    if (cell == data.m_FoliageData.end() || e.sub >= cell->second.m_FoliageDataSubdivided.size()) continue;
    auto& types = cell->second.m_FoliageDataSubdivided[e.sub].Value.m_TypeHashLocationsRuntime;
    if (e.type >= types.size()) continue;
    // Replaces the list instead of adding to it, so applying a fresh bake twice does not double
    // the grass. The container's revision stays as it is, because that follows the trees.
    types[e.type].Value.m_EditTime = std::move(baked[i]);
  }
}

FoliageDataSerializer::Result FoliageDataSerializer::LoadEditTimeFromPath(const std::string& path, FoliageData& out) {
  return LoadFromPath<FoliageData, EditTimeSink>(path, out);
}

FoliageDataSerializer::Result FoliageDataSerializer::LoadRuntimeFromPath(const std::string& path,
                                                                         FoliageDataRuntime& out) {
  return LoadFromPath<FoliageDataRuntime, RuntimeSink>(path, out);
}

// The first match wins: the path set by hand, then a StreamingAssets folder beside the executable,
// then the one under the platform's assets folder. The last is returned without checking that it
// exists. Nothing is remembered, so each call searches again.
std::string FoliageDataSerializer::StreamingAssetsPath() {
  if (!g_StreamingAssetsOverride.empty()) return g_StreamingAssetsOverride;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside = exe.parent_path() / "StreamingAssets";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  return Paths::AssetsDir() + "/StreamingAssets";
}

void FoliageDataSerializer::SetStreamingAssetsPath(std::string path) { g_StreamingAssetsOverride = std::move(path); }

FoliageData FoliageDataSerializer::LoadFromFileEditTime(const std::string& filename) {
  const std::string path = (fs::path(StreamingAssetsPath()) / filename).string();
  FoliageLog::i("Loading runtime foliage from file: " + path);
  FoliageData data;
  LogResult(LoadEditTimeFromPath(path, data));
  return data;
}

// A failure is only logged. The caller gets an empty container and cannot tell a missing file from
// a damaged one; LoadRuntimeFromPath returns the status for those who need it.
FoliageDataRuntime FoliageDataSerializer::LoadFromFileRuntime(const std::string& filename) {
  const std::string path = (fs::path(StreamingAssetsPath()) / filename).string();
  FoliageLog::i("Loading runtime foliage from file: " + path);
  FoliageDataRuntime data;
  LogResult(LoadRuntimeFromPath(path, data));
  return data;
}

// An absolute filename replaces the folder entirely, as the path operator / does.
std::string FoliageDataSerializer::FilePath(const std::string& filename) {
  return (fs::path(StreamingAssetsPath()) / filename).string();
}

// The grass types come back present but empty. They are filled once `pending` has been through
// BakePendingGrass and ApplyBakedGrass.
FoliageDataRuntime FoliageDataSerializer::LoadFromFileRuntimeDeferred(const std::string& filename,
                                                                      FoliagePendingGrass& pending) {
  const std::string path = FilePath(filename);
  FoliageLog::i("Loading runtime foliage from file: " + path);
  FoliageDataRuntime data;
  LogResult(LoadRuntimeFromPathDeferred(path, data, pending));
  return data;
}

// Must give the same as RuntimeSink does when reading the file: extended box for culling, labels
// merged, matrices built, grass in full batches. A change to one of the two belongs in the other
// as well.
FoliageDataRuntime FoliageDataSerializer::ConvertToRuntime(const FoliageData& data) {
  constexpr auto kBatch = static_cast<std::size_t>(FoliageGlobals::RENDER_BATCH_SIZE);
  FoliageDataRuntime runtime;
  for (const auto& [key, cell] : data.m_FoliageData) {
    FoliageCellDataRuntime rc;
    rc.m_Bounds = cell.m_BoundsExtended;
    rc.m_Position = cell.m_Position;
    for (const auto& [hash, labels] : cell.m_TypeHashLocationsEditor) {
      std::vector<FoliageInstance> trees;
      for (const auto& [label, list] : labels) trees.insert(trees.end(), list.begin(), list.end());
      for (auto& tree : trees) tree.BuildWorldMatrix();
      trees.shrink_to_fit();
      rc.m_TypeHashLocationsRuntime.push_back({hash, FoliageTuple<FoliageInstance>(std::move(trees))});
    }
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided) {
      FoliageCellSubdividedDataRuntime rs;
      rs.m_Bounds = sub.m_Bounds;
      rs.m_Position = sub.m_Position;
      for (const auto& [hash, labels] : sub.m_TypeHashLocationsEditor) {
        // Pointers spare a copy of every instance. They hold because the source is const here and
        // outlives the loop, and gathering them first lets batches run on across labels.
        std::vector<const FoliageInstance*> all;
        for (const auto& [label, list] : labels)
          for (const auto& grass : list) all.push_back(&grass);
        // Division rounded up: with a batch size of 4, ten instances give (10 + 3) / 4 = 3 batches
        // covering 0 to 3, 4 to 7 and 8 to 9. No grass gives no batches.
        std::vector<FoliageMatrixBatch> batches((all.size() + kBatch - 1) / kBatch);
        for (std::size_t b = 0; b < batches.size(); ++b) {
          const std::size_t end = std::min(all.size(), (b + 1) * kBatch);
          batches[b].reserve(end - b * kBatch);
          for (std::size_t i = b * kBatch; i < end; ++i) batches[b].push_back(all[i]->GetWorldTransform());
        }
        rs.m_TypeHashLocationsRuntime.push_back({hash, FoliageTuple<FoliageMatrixBatch>(std::move(batches))});
      }
      rc.m_FoliageDataSubdivided.push_back({subKey, std::move(rs)});
    }
    runtime.m_FoliageData.emplace(key, std::move(rc));
  }
  return runtime;
}

// The data is not const because writing it drops empty entries and shuffles the lists. The whole
// stream is built in memory before any file is opened.
bool FoliageDataSerializer::SaveToPath(const std::string& path, FoliageData& data) {
  FoliageLog::i("Saving runtime grass to file: " + path);
  FoliageBinaryWriter w;
  WriteFoliageData(w, data);
  // Written beside and moved over the old file, so a failed write never leaves half a file. The
  // side file is this writer's own: two writers of the same file (test programs running side by
  // side) must not truncate or move each other's half-written copy.
  static std::atomic<unsigned> writes{0};
  // The process id keeps processes apart and the counter keeps calls within one process apart. The
  // name starts with the target path so that both lie in the same folder, since a rename does not
  // work across file systems.
  const std::string temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok) ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
  // Closing writes out what is still buffered, so a full disk may show up only here. It has to run
  // even when the write came up short, or the handle would stay open.
  if (f && std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) {
    fs::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    // Does no harm when the side file was never created; the error code is not looked at again.
    fs::remove(temp, ec);
    FoliageLog::e("Foliage data could not be written to: " + path);
  }
  return ok;
}

bool FoliageDataSerializer::SaveToFile(const std::string& filename, FoliageData& data) {
  const std::string folder = StreamingAssetsPath();
  FoliageLog::i("Streaming assets folder: " + folder);
  std::error_code ec;
  // An error here is not handled separately: without the folder the side file cannot be opened,
  // and SaveToPath then reports the failure.
  fs::create_directories(folder, ec);
  return SaveToPath((fs::path(folder) / filename).string(), data);
}

bool FoliageDataSerializer::RelocatePackageStreamingAssets(const std::string& dataFolder) {
  std::error_code ec;
  const fs::path target = fs::path(dataFolder) / "StreamingAssets";
  // An existing target counts as done, so the call can be repeated at each start and never
  // overwrites that folder.
  if (fs::exists(target, ec)) return true;
  const fs::path source = fs::path(dataFolder + std::string(kPackageStreamingAssets)).parent_path();
  // Moves the folder as a whole by renaming it. This fails when the source does not exist or lies
  // on another file system, and then nothing has been moved.
  fs::rename(source, target, ec);
  if (ec) {
    FoliageLog::e("Could not move " + source.string() + " to " + target.string() + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace Thornvale
