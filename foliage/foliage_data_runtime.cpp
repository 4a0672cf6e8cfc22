/*
 * Holds the foliage in its runtime form, with trees listed per type in each cell and grass in
 * batches inside subdivided cells. Trees are added and removed one at a time, and each such change
 * gives the container a fresh revision number from a counter shared by all containers. The removal
 * overloads differ only in how many cells and types they search before handing over to
 * RemoveFoliageInstanceCell.
 */
#include "foliage/foliage_data_runtime.h"

#include <algorithm>
#include <atomic>

namespace Thornvale {

std::uint64_t FoliageDataRuntime::NextRevision() {
  // Files are read into containers on a worker while the scene is built.
  static std::atomic<std::uint64_t> next{0};
  // The old value plus one makes 1 the first number handed out. Relaxed order suffices, as only
  // the uniqueness of the number matters.
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

void FoliageDataRuntime::AddFoliageInstance(std::int32_t typeHash, const FoliageInstance& instance) {
  const std::int32_t key = FoliageCell::MakeHash(instance.m_Position);
  auto it = m_FoliageData.find(key);
  if (it == m_FoliageData.end()) {
    FoliageCellDataRuntime cell;
    cell.m_Position = FoliageCell(instance.m_Position, false);
    cell.m_Bounds = cell.m_Position.GetBounds();
    it = m_FoliageData.emplace(key, std::move(cell)).first;
  }
  FoliageCellDataRuntime& cell = it->second;
  auto& types = cell.m_TypeHashLocationsRuntime;
  // Types are a plain list of pairs, so the lookup is linear.
  auto type = std::find_if(types.begin(), types.end(), [&](const auto& p) { return p.Key == typeHash; });
  if (type == types.end()) {
    types.push_back({typeHash, FoliageTuple<FoliageInstance>{}});
    // Appending may move the list's storage, so the iterator is taken anew.
    type = types.end() - 1;
  }
  type->Value.m_EditTime.push_back(instance);
  // Here m_Bounds itself grows beyond the cell to enclose the tree.
  cell.m_Bounds.Encapsulate(instance.m_Bounds);
  m_Revision = NextRevision();
}

// Removes the id from both the edit-time and the appended list, when the latter exists. The
// revision changes even if nothing matched. Emptied type entries stay, and the box is not shrunk,
// so it still encloses what remains.
void FoliageDataRuntime::RemoveFoliageInstanceCell(std::int32_t typeHash, const Guid& guid,
                                                   FoliageCellDataRuntime& cell, bool ignoreDifferentHash) {
  auto matches = [&](const FoliageInstance& i) { return i.m_UniqueId == guid; };
  m_Revision = NextRevision();
  for (auto& pair : cell.m_TypeHashLocationsRuntime) {
    if (ignoreDifferentHash && pair.Key != typeHash) continue;
    std::erase_if(pair.Value.m_EditTime, matches);
    if (pair.Value.m_RuntimeAppended) std::erase_if(*pair.Value.m_RuntimeAppended, matches);
  }
}

void FoliageDataRuntime::RemoveFoliageInstance(const Guid& guid) {
  // With the filter off, the 0 passed as type is not read.
  for (auto& [key, cell] : m_FoliageData) RemoveFoliageInstanceCell(0, guid, cell, false);
}

void FoliageDataRuntime::RemoveFoliageInstance(std::int32_t typeHash, const Guid& guid) {
  for (auto& [key, cell] : m_FoliageData) RemoveFoliageInstanceCell(typeHash, guid, cell, true);
}

// Searches a single cell, so the position must lie in the cell the tree was added under; if that
// cell does not exist, the revision stays as it was.
void FoliageDataRuntime::RemoveFoliageInstance(std::int32_t typeHash, const Guid& guid, Vector3 position) {
  auto it = m_FoliageData.find(FoliageCell::MakeHash(position));
  if (it != m_FoliageData.end()) RemoveFoliageInstanceCell(typeHash, guid, it->second, true);
}

// Sums the edit-time lists; instances in m_RuntimeAppended are not included.
std::int64_t FoliageDataRuntime::TreeCount() const {
  std::int64_t n = 0;
  for (const auto& [key, cell] : m_FoliageData)
    for (const auto& type : cell.m_TypeHashLocationsRuntime)
      n += static_cast<std::int64_t>(type.Value.m_EditTime.size());
  return n;
}

std::int64_t FoliageDataRuntime::GrassCount() const {
  std::int64_t n = 0;
  for (const auto& [key, cell] : m_FoliageData)
    for (const auto& sub : cell.m_FoliageDataSubdivided)
      for (const auto& type : sub.Value.m_TypeHashLocationsRuntime)
        for (const auto& batch : type.Value.m_EditTime) n += static_cast<std::int64_t>(batch.size());
  return n;
}

std::int64_t FoliageDataRuntime::SubdividedCellCount() const {
  std::int64_t n = 0;
  for (const auto& [key, cell] : m_FoliageData) n += static_cast<std::int64_t>(cell.m_FoliageDataSubdivided.size());
  return n;
}

}  // namespace Thornvale
