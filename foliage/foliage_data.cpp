/*
 * Stores foliage instances in hashed cells: trees directly in a cell, grass in subdivided cells
 * addressed relative to the cell's lowest corner. Additions create cells on demand, while the
 * removal methods drop emptied labels, types and cells. Each cell's m_Bounds stays the bare cell,
 * because its corner is the origin for the grass below it; only m_BoundsExtended follows the
 * trees, and it is rebuilt after trees are removed. Queries walk both levels, except the count at
 * a location, which reads one of them.
 */
#include "foliage/foliage_data.h"

#include <algorithm>
#include <cmath>

#include "foliage/foliage_log.h"

namespace Thornvale {

namespace {

// Strict comparison: an instance exactly at the radius is outside, and a radius of 0 matches
// nothing.
bool InsideSphere(const FoliageInstance& instance, Vector3 position, float radiusSqr) {
  return (instance.m_Position - position).sqrMagnitude() < radiusSqr;
}

// Removes, last to first, the instances of one type inside the sphere; true when any was.
bool RemoveInSphere(FoliageTypeMap& types, std::int32_t typeHash, Vector3 position, float radiusSqr) {
  auto type = types.find(typeHash);
  if (type == types.end()) return false;
  bool removed = false;
  for (auto& [label, list] : type->second) {
    // Going backwards, an erase shifts only entries already tested, and the rest keep their order.
    // The test before the decrement stops the unsigned index at 0.
    for (std::size_t i = list.size(); i-- > 0;) {
      if (InsideSphere(list[i], position, radiusSqr)) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      }
    }
  }
  return removed;
}

// Labels go first, since a type counts as empty only once its last label is gone. Erasing returns
// the next valid position, so the loop advances by itself only when it keeps an entry.
void RemoveEmptyTypes(FoliageTypeMap& types) {
  for (auto type = types.begin(); type != types.end();) {
    std::erase_if(type->second, [](const auto& label) { return label.second.empty(); });
    type = type->second.empty() ? types.erase(type) : std::next(type);
  }
}

// Looks for an actual instance, not for keys: types and labels with empty lists still count as
// nothing.
bool AnyInstance(const FoliageTypeMap& types) {
  for (const auto& [hash, labels] : types)
    for (const auto& [label, list] : labels)
      if (!list.empty()) return true;
  return false;
}

// A null onlyType counts every type. The sum is kept in 64 bits and narrowed at the end.
std::int32_t CountOf(const FoliageTypeMap& types, const std::int32_t* onlyType) {
  std::int64_t n = 0;
  for (const auto& [hash, labels] : types) {
    if (onlyType && hash != *onlyType) continue;
    for (const auto& [label, list] : labels) n += static_cast<std::int64_t>(list.size());
  }
  return static_cast<std::int32_t>(n);
}

std::int32_t CountInSphere(const FoliageTypeMap& types, Vector3 position, float radiusSqr) {
  std::int32_t n = 0;
  for (const auto& [hash, labels] : types)
    for (const auto& [label, list] : labels)
      for (const auto& instance : list)
        if (InsideSphere(instance, position, radiusSqr)) ++n;
  return n;
}

}  // namespace

// Position relative to the cell's lowest corner; x = 250 in the cell from 200 to 300 gives 50.
// GetWorldInCell is the inverse.
Vector3 FoliageData::GetLocalInCell(Vector3 worldPosition, const FoliageCellData& cell) {
  return worldPosition - cell.m_Bounds.min();
}

Vector3 FoliageData::GetWorldInCell(Vector3 localPosition, const FoliageCellData& cell) {
  return localPosition + cell.m_Bounds.min();
}

// Files the instance under the cell of its position, creating the cell when missing. The
// subdivision flag decides between a grass sub-cell and the tree lists of the cell itself. Nothing
// checks for an instance already present, so adding it twice stores it twice.
void FoliageData::AddInstance(std::int32_t typeHash, const FoliageInstance& instance, bool subdivision,
                              const std::string& label) {
  const std::int32_t key = FoliageCell::MakeHash(instance.m_Position);
  auto it = m_FoliageData.find(key);
  if (it == m_FoliageData.end()) {
    FoliageCellData cell;
    cell.m_Position = FoliageCell(instance.m_Position, false);
    cell.m_Bounds = cell.m_Position.GetBounds();
    cell.m_BoundsExtended = cell.m_Bounds;
    it = m_FoliageData.emplace(key, std::move(cell)).first;
  }
  FoliageCellData& cell = it->second;
  if (subdivision) {
    const Vector3 corner = cell.m_Bounds.min();
    // Sub-cells are keyed by local position, so the same small coordinates recur in every cell.
    // For x = 250 the corner is 200, local x is 50 and the sub-cell index is floor(50 / 20) = 2.
    const Vector3 local = instance.m_Position - corner;
    const std::int32_t subKey = FoliageCell::MakeHashSubdivided(local);
    auto sub = cell.m_FoliageDataSubdivided.find(subKey);
    if (sub == cell.m_FoliageDataSubdivided.end()) {
      FoliageCellSubdividedData created;
      created.m_Position = FoliageCell(local, true);
      created.m_Bounds = created.m_Position.GetBoundsSubdivided();
      // The bounds come out in local space and are shifted into the world: for index 2 the local
      // centre 50 becomes 250 with corner 200.
      created.m_Bounds.center = created.m_Bounds.center + corner;
      sub = cell.m_FoliageDataSubdivided.emplace(subKey, std::move(created)).first;
    }
    sub->second.m_TypeHashLocationsEditor[typeHash][label].push_back(instance);
  } else {
    cell.m_TypeHashLocationsEditor[typeHash][label].push_back(instance);
    // Only trees widen the extended box; grass never touches it.
    cell.m_BoundsExtended.Encapsulate(instance.m_Bounds);
  }
}

void FoliageData::AddInstances(std::int32_t typeHash, const std::vector<FoliageInstance>& instances, bool subdivision,
                               const std::string& label) {
  for (const auto& instance : instances) AddInstance(typeHash, instance, subdivision, label);
}

// Visits only the cells the sphere's box overlaps: x = 105 with radius 10 spans 95 to 115, hence
// cells 0 and 1. In each it clears the tree lists and then the overlapping sub-cells, so the type
// is removed wherever it is stored.
bool FoliageData::RemoveInstances(std::int32_t typeHash, Vector3 position, float radius) {
  const Vector3 r{radius, radius, radius};
  const float radiusSqr = radius * radius;
  bool treesRemoved = false, grassRemoved = false;
  std::vector<std::int32_t> cellKeys;
  FoliageCell::IterateMinMax(position - r, position + r, false, [&](std::int32_t hash) { cellKeys.push_back(hash); });
  for (std::int32_t hash : cellKeys) {
    auto it = m_FoliageData.find(hash);
    if (it == m_FoliageData.end()) continue;
    FoliageCellData& cell = it->second;
    if (RemoveInSphere(cell.m_TypeHashLocationsEditor, typeHash, position, radiusSqr)) treesRemoved = true;

    const Vector3 corner = cell.m_Bounds.min();
    std::vector<std::int32_t> subKeys;
    // The box is moved into the cell's local space without clamping. In the cell starting at 100,
    // the span 95 to 115 becomes -5 to 15, indices -1 and 0; an index outside 0 to 4 has no
    // sub-cell of its own here.
    FoliageCell::IterateMinMax(position - r - corner, position + r - corner, true,
                               [&](std::int32_t subHash) { subKeys.push_back(subHash); });
    for (std::int32_t subHash : subKeys) {
      auto sub = cell.m_FoliageDataSubdivided.find(subHash);
      if (sub == cell.m_FoliageDataSubdivided.end()) continue;
      if (RemoveInSphere(sub->second.m_TypeHashLocationsEditor, typeHash, position, radiusSqr)) grassRemoved = true;
      RemoveEmptyTypeDataCellSubdivided(sub->second);
      // Erasing is possible here because the loop runs over the collected keys, not over the map.
      if (IsSubCellEmpty(sub->second)) cell.m_FoliageDataSubdivided.erase(sub);
    }
    // Runs after the sub-cells are handled, since a cell may go only when neither trees nor grass
    // remain in it.
    RemoveEmptyTypeDataCell(cell);
    if (IsCellEmpty(cell)) m_FoliageData.erase(it);
  }
  // Grass does not contribute to the extended boxes, so removing grass alone needs no rebuild.
  if (treesRemoved) RecalculateBoundsAfterRemove();
  return treesRemoved || grassRemoved;
}

// Removes one tree by its id. Only the cell containing the position is searched, so the position
// must lie in the cell the tree was stored under; grass in sub-cells is not looked at.
void FoliageData::RemoveInstanceGuid(std::int32_t typeHash, Vector3 position, const Guid& guid) {
  auto it = m_FoliageData.find(FoliageCell::MakeHash(position));
  if (it == m_FoliageData.end()) return;
  FoliageCellData& cell = it->second;
  bool removed = false;
  auto type = cell.m_TypeHashLocationsEditor.find(typeHash);
  if (type != cell.m_TypeHashLocationsEditor.end()) {
    for (auto& [label, list] : type->second) {
      auto found = std::find_if(list.begin(), list.end(), [&](const auto& i) { return i.m_UniqueId == guid; });
      if (found != list.end()) {
        list.erase(found);
        removed = true;
        // Leaving at the first match is enough for an id that occurs once, and the erased list is
        // not walked any further.
        break;
      }
    }
  }
  RemoveEmptyTypeDataCell(cell);
  if (IsCellEmpty(cell)) m_FoliageData.erase(it);
  if (removed) RecalculateBoundsAfterRemove();
}

void FoliageData::RemoveType(std::int32_t typeHash) {
  int count = 0;
  for (auto& [key, cell] : m_FoliageData) {
    // Erasing by key yields 0 or 1, so the count is the number of cells and sub-cells that held
    // the type, not of instances: one cell with trees and three sub-cells with grass give 4.
    count += static_cast<int>(cell.m_TypeHashLocationsEditor.erase(typeHash));
    for (auto& [subKey, sub] : cell.m_FoliageDataSubdivided)
      count += static_cast<int>(sub.m_TypeHashLocationsEditor.erase(typeHash));
  }
  if (count > 0) {
    FoliageLog::i("Removed type instance from: " + std::to_string(count) + " cells.");
    // Cleaning waits until the loop is over because it erases cells from the map being walked.
    RemoveEmptyData();
    RecalculateBoundsAfterRemove();
  }
}

// Moves a type between the two levels in three steps: copy out, remove, add again. The copy must
// come first, since RemoveType destroys the source lists, and it is grouped by label so each
// instance keeps its own.
void FoliageData::RebuildType(std::int32_t typeHash, bool subdivided) {
  std::map<std::string, std::vector<FoliageInstance>> gathered;
  auto gather = [&](const FoliageTypeMap& types) {
    auto type = types.find(typeHash);
    if (type == types.end()) return;
    for (const auto& [label, list] : type->second) {
      auto& into = gathered[label];
      into.insert(into.end(), list.begin(), list.end());
    }
  };
  for (const auto& [key, cell] : m_FoliageData) {
    gather(cell.m_TypeHashLocationsEditor);
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided) gather(sub.m_TypeHashLocationsEditor);
  }
  if (gathered.empty()) return;
  RemoveType(typeHash);
  std::int64_t total = 0;
  for (const auto& [label, list] : gathered) {
    AddInstances(typeHash, list, subdivided, label);
    total += static_cast<std::int64_t>(list.size());
  }
  FoliageLog::i("Relocated: " + std::to_string(total) + " instanced.");
}

// Returns copies grouped by type, merged from both levels. A type whose list for the label is
// missing or empty does not appear in the result.
std::map<std::int32_t, std::vector<FoliageInstance>> FoliageData::CollectLabeledInstances(
    const std::string& label) const {
  std::map<std::int32_t, std::vector<FoliageInstance>> out;
  auto collect = [&](const FoliageTypeMap& types) {
    for (const auto& [hash, labels] : types) {
      auto found = labels.find(label);
      if (found == labels.end() || found->second.empty()) continue;
      auto& into = out[hash];
      into.insert(into.end(), found->second.begin(), found->second.end());
    }
  };
  for (const auto& [key, cell] : m_FoliageData) {
    collect(cell.m_TypeHashLocationsEditor);
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided) collect(sub.m_TypeHashLocationsEditor);
  }
  return out;
}

// Drops the label from every type at both levels. What becomes hollow is cleared afterwards in one
// pass, and only if the label was found somewhere.
void FoliageData::RemoveInstancesLabeled(const std::string& label) {
  bool removed = false;
  auto strip = [&](FoliageTypeMap& types) {
    for (auto& [hash, labels] : types)
      if (labels.erase(label) > 0) removed = true;
  };
  for (auto& [key, cell] : m_FoliageData) {
    strip(cell.m_TypeHashLocationsEditor);
    for (auto& [subKey, sub] : cell.m_FoliageDataSubdivided) strip(sub.m_TypeHashLocationsEditor);
  }
  if (removed) {
    RemoveEmptyData();
    RecalculateBoundsAfterRemove();
  }
}

void FoliageData::RemoveEmptyData() {
  int removedCells = 0, removedSubCells = 0;
  for (auto cell = m_FoliageData.begin(); cell != m_FoliageData.end();) {
    RemoveEmptyTypeDataCell(cell->second);
    // Can be decided before the sub-cells are pruned, because IsCellEmpty looks for instances and
    // ignores hollow sub-cells. Pruning still runs for a cell about to go, so a cell holding just
    // two hollow sub-cells is logged as one cell and two sub-cells.
    const bool cellEmpty = IsCellEmpty(cell->second);
    auto& subs = cell->second.m_FoliageDataSubdivided;
    for (auto sub = subs.begin(); sub != subs.end();) {
      RemoveEmptyTypeDataCellSubdivided(sub->second);
      if (IsSubCellEmpty(sub->second)) {
        sub = subs.erase(sub);
        ++removedSubCells;
      } else {
        ++sub;
      }
    }
    if (cellEmpty) {
      cell = m_FoliageData.erase(cell);
      ++removedCells;
    } else {
      ++cell;
    }
  }
  FoliageLog::i("Removed: " + std::to_string(removedCells) + " empty cells and: " + std::to_string(removedSubCells) +
                " empty subdivided cells.");
}

void FoliageData::RemoveEmptyTypeDataCell(FoliageCellData& data) { RemoveEmptyTypes(data.m_TypeHashLocationsEditor); }

void FoliageData::RemoveEmptyTypeDataCellSubdivided(FoliageCellSubdividedData& data) {
  RemoveEmptyTypes(data.m_TypeHashLocationsEditor);
}

// A cell with grass but no trees must survive, as erasing it would take its sub-cells along.
bool FoliageData::IsCellEmpty(const FoliageCellData& cell) {
  for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided)
    if (!IsSubCellEmpty(sub)) return false;
  return !AnyInstance(cell.m_TypeHashLocationsEditor);
}

bool FoliageData::IsSubCellEmpty(const FoliageCellSubdividedData& cell) {
  return !AnyInstance(cell.m_TypeHashLocationsEditor);
}

// Encapsulating can only enlarge a box, so each one restarts from the bare cell and grows over the
// trees still there. This covers all cells, not just the changed ones.
void FoliageData::RecalculateBoundsAfterRemove() {
  for (auto& [key, cell] : m_FoliageData) {
    cell.m_BoundsExtended = cell.m_Bounds;
    for (const auto& [hash, labels] : cell.m_TypeHashLocationsEditor)
      for (const auto& [label, list] : labels)
        for (const auto& instance : list) cell.m_BoundsExtended.Encapsulate(instance.m_Bounds);
  }
}

std::int32_t FoliageData::GetInstanceCount() const {
  std::int64_t n = 0;
  for (const auto& [key, cell] : m_FoliageData) {
    n += CountOf(cell.m_TypeHashLocationsEditor, nullptr);
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided) n += CountOf(sub.m_TypeHashLocationsEditor, nullptr);
  }
  return static_cast<std::int32_t>(n);
}

// Passing the type's address turns on the filter in CountOf; trees and grass of the type are added
// together.
std::int32_t FoliageData::GetInstanceCount(std::int32_t typeHash) const {
  std::int64_t n = 0;
  for (const auto& [key, cell] : m_FoliageData) {
    n += CountOf(cell.m_TypeHashLocationsEditor, &typeHash);
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided)
      n += CountOf(sub.m_TypeHashLocationsEditor, &typeHash);
  }
  return static_cast<std::int32_t>(n);
}

// Counts instances of all types strictly inside the sphere, either grass (subdivision set) or
// trees, never both. The cell and sub-cell ranges are found as in RemoveInstances.
std::int32_t FoliageData::GetInstanceCountLocation(Vector3 position, float radius, bool subdivision) const {
  const Vector3 r{radius, radius, radius};
  const float radiusSqr = radius * radius;
  std::int32_t n = 0;
  FoliageCell::IterateMinMax(position - r, position + r, false, [&](std::int32_t hash) {
    auto it = m_FoliageData.find(hash);
    if (it == m_FoliageData.end()) return;
    const FoliageCellData& cell = it->second;
    if (!subdivision) {
      n += CountInSphere(cell.m_TypeHashLocationsEditor, position, radiusSqr);
      return;
    }
    const Vector3 corner = cell.m_Bounds.min();
    FoliageCell::IterateMinMax(position - r - corner, position + r - corner, true, [&](std::int32_t subHash) {
      auto sub = cell.m_FoliageDataSubdivided.find(subHash);
      if (sub != cell.m_FoliageDataSubdivided.end())
        n += CountInSphere(sub->second.m_TypeHashLocationsEditor, position, radiusSqr);
    });
  });
  return n;
}

// Collects type keys, so a type whose lists are empty is still named until it is cleaned out.
std::optional<std::set<std::int32_t>> FoliageData::GetFoliageHashes() const {
  if (m_FoliageData.empty()) return std::nullopt;
  std::set<std::int32_t> hashes;
  for (const auto& [key, cell] : m_FoliageData) {
    for (const auto& [hash, labels] : cell.m_TypeHashLocationsEditor) hashes.insert(hash);
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided)
      for (const auto& [hash, labels] : sub.m_TypeHashLocationsEditor) hashes.insert(hash);
  }
  if (hashes.empty()) return std::nullopt;
  return hashes;
}

std::optional<std::set<std::string>> FoliageData::GetFoliageLabels() const {
  std::set<std::string> labels;
  // Kept apart from the set because a type without labels yields an empty set, whereas no type at
  // all yields an absent result.
  bool anyType = false;
  auto collect = [&](const FoliageTypeMap& types) {
    for (const auto& [hash, byLabel] : types) {
      anyType = true;
      for (const auto& [label, list] : byLabel) labels.insert(label);
    }
  };
  for (const auto& [key, cell] : m_FoliageData) {
    collect(cell.m_TypeHashLocationsEditor);
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided) collect(sub.m_TypeHashLocationsEditor);
  }
  if (!anyType) return std::nullopt;
  return labels;
}

}  // namespace Thornvale
