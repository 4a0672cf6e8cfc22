#pragma once
// The running scene's foliage: cells in flat arrays that the renderer and the colliders walk
// every frame, trees as instances, grass pre-baked into batches of at most RENDER_BATCH_SIZE
// world matrices per subdivided cell and type.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foliage/foliage_cell.h"
#include "foliage/foliage_instance.h"
#include "platform/math/geometry.h"
#include "platform/math/guid.h"
#include "platform/math/matrix.h"

namespace Thornvale {

template <class K, class V>
struct FoliageKeyValuePair {
  K Key{};
  V Value{};
};

// Edit-time data and what was appended at run time. Everything the game creates fills only
// m_EditTime; removal honours both.
template <class T>
struct FoliageTuple {
  std::vector<T> m_EditTime;
  std::optional<std::vector<T>> m_RuntimeAppended;

  FoliageTuple() = default;
  explicit FoliageTuple(std::vector<T> editTime) : m_EditTime(std::move(editTime)) {}
  FoliageTuple(std::vector<T> editTime, std::vector<T> runtimeAppended)
      : m_EditTime(std::move(editTime)), m_RuntimeAppended(std::move(runtimeAppended)) {}
};

// At most RENDER_BATCH_SIZE world matrices, drawn by one instanced call.
using FoliageMatrixBatch = std::vector<Matrix4x4>;

struct FoliageCellSubdividedDataRuntime {
  Bounds m_Bounds{};
  FoliageCell m_Position{};
  std::vector<FoliageKeyValuePair<std::int32_t, FoliageTuple<FoliageMatrixBatch>>> m_TypeHashLocationsRuntime;
};

struct FoliageCellDataRuntime {
  Bounds m_Bounds{};  // culling box: the cell grown over its trees
  FoliageCell m_Position{};
  std::vector<FoliageKeyValuePair<std::int32_t, FoliageTuple<FoliageInstance>>> m_TypeHashLocationsRuntime;
  std::vector<FoliageKeyValuePair<std::int32_t, FoliageCellSubdividedDataRuntime>> m_FoliageDataSubdivided;
};

class FoliageDataRuntime {
 public:
  // Cell hash -> cell. Node-based, so references to cells stay valid while cells are added.
  std::unordered_map<std::int32_t, FoliageCellDataRuntime> m_FoliageData;

  // Adds one tree (the instance must be complete: matrix, bounds and GUID set) and grows its
  // cell's culling box over the tree's bounds, so a tree reaching out of its cell does not pop
  // out of view while its top is still on screen.
  void AddFoliageInstance(std::int32_t typeHash, const FoliageInstance& instance);

  // Removal by GUID. Emptied type entries and cells stay in place; grass is never touched.
  void RemoveFoliageInstance(const Guid& guid);
  void RemoveFoliageInstance(std::int32_t typeHash, const Guid& guid);
  void RemoveFoliageInstance(std::int32_t typeHash, const Guid& guid, Vector3 position);
  void RemoveFoliageInstanceCell(std::int32_t typeHash, const Guid& guid, FoliageCellDataRuntime& cell,
                                 bool ignoreDifferentHash = true);

  // A new number, never used before by any container, at every add and removal above and for
  // every new container (also one assigned over this one), so that what is built from the trees
  // (the renderer's culling chunks) knows when to build again.
  std::uint64_t revision() const { return m_Revision; }

  // Totals over every cell, for tools and diagnostics.
  std::int64_t TreeCount() const;
  std::int64_t GrassCount() const;
  std::int64_t SubdividedCellCount() const;

 private:
  static std::uint64_t NextRevision();
  std::uint64_t m_Revision = NextRevision();
};

}  // namespace Thornvale
