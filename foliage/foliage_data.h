#pragma once
// The authoring form of a scene's foliage and the content of its data file: cells keyed by hash,
// each holding per type and per label ordered lists of instances. Trees live at cell level (the
// cell keeps a box grown over them); grass lives in subdivided cells of edge 20 inside each cell.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foliage/foliage_cell.h"
#include "foliage/foliage_globals.h"
#include "foliage/foliage_instance.h"
#include "platform/math/geometry.h"

namespace Thornvale {

// type hash -> label -> instances
using FoliageLabelMap = std::map<std::string, std::vector<FoliageInstance>>;
using FoliageTypeMap = std::map<std::int32_t, FoliageLabelMap>;

struct FoliageCellSubdividedData {
  Bounds m_Bounds{};         // world space, edge 20
  FoliageCell m_Position{};  // subdivided coordinates inside the parent cell, 0 to 4 per axis
  FoliageTypeMap m_TypeHashLocationsEditor;
};

struct FoliageCellData {
  Bounds m_Bounds{};          // the cell, edge 100
  Bounds m_BoundsExtended{};  // the cell grown over the bounds of its trees
  FoliageCell m_Position{};
  FoliageTypeMap m_TypeHashLocationsEditor;                                   // trees
  std::map<std::int32_t, FoliageCellSubdividedData> m_FoliageDataSubdivided;  // grass
};

class FoliageData {
 public:
  std::map<std::int32_t, FoliageCellData> m_FoliageData;

  void AddInstance(std::int32_t typeHash, const FoliageInstance& instance, bool subdivision,
                   const std::string& label = std::string(FoliageGlobals::LABEL_PAINTED));
  void AddInstances(std::int32_t typeHash, const std::vector<FoliageInstance>& instances, bool subdivision,
                    const std::string& label = std::string(FoliageGlobals::LABEL_PAINTED));
  // Removes every instance of the type strictly inside the sphere; true when any was removed.
  bool RemoveInstances(std::int32_t typeHash, Vector3 position, float radius = 0.3f);
  void RemoveInstanceGuid(std::int32_t typeHash, Vector3 position, const Guid& guid);
  void RemoveType(std::int32_t typeHash);
  // Moves every instance of the type to cell level (trees) or into subdivided cells (grass).
  void RebuildType(std::int32_t typeHash, bool subdivided);
  std::map<std::int32_t, std::vector<FoliageInstance>> CollectLabeledInstances(const std::string& label) const;
  void RemoveInstancesLabeled(const std::string& label);
  void RemoveEmptyData();

  std::int32_t GetInstanceCount() const;
  std::int32_t GetInstanceCount(std::int32_t typeHash) const;
  std::int32_t GetInstanceCountLocation(Vector3 position, float radius, bool subdivision) const;
  // Absent (not empty) when there is nothing to name.
  std::optional<std::set<std::int32_t>> GetFoliageHashes() const;
  std::optional<std::set<std::string>> GetFoliageLabels() const;

  static Vector3 GetLocalInCell(Vector3 worldPosition, const FoliageCellData& cell);
  static Vector3 GetWorldInCell(Vector3 localPosition, const FoliageCellData& cell);

  static void RemoveEmptyTypeDataCell(FoliageCellData& data);
  static void RemoveEmptyTypeDataCellSubdivided(FoliageCellSubdividedData& data);
  static bool IsCellEmpty(const FoliageCellData& cell);
  static bool IsSubCellEmpty(const FoliageCellSubdividedData& cell);
  void RecalculateBoundsAfterRemove();
};

}  // namespace Thornvale
