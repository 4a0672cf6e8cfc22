// Any bytes as a scene's foliage file: both readers either accept it or report it damaged with
// an empty container, never crash, hang or allocate beyond what the bytes can hold; what they
// accept they agree on, and it survives being written and read again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "foliage/foliage_data.h"
#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_data_serializer.h"
#include "platform/log/log.h"

using namespace Thornvale;

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetTerminalEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  FoliageData edit;
  FoliageDataRuntime runtime;
  const auto a = FoliageDataSerializer::ReadFoliageData(bytes, edit);
  const auto b = FoliageDataSerializer::ReadFoliageDataRuntime(bytes, runtime);
  Check(a.status == b.status && a.message == b.message);
  if (!a.ok()) {
    Check(edit.m_FoliageData.empty() && runtime.m_FoliageData.empty());
    return 0;
  }
  Check(edit.m_FoliageData.size() == runtime.m_FoliageData.size());
  std::int64_t trees = 0, grass = 0;
  for (const auto& [key, cell] : edit.m_FoliageData) {
    for (const auto& [hash, labels] : cell.m_TypeHashLocationsEditor)
      for (const auto& [label, list] : labels) trees += static_cast<std::int64_t>(list.size());
    for (const auto& [subKey, sub] : cell.m_FoliageDataSubdivided)
      for (const auto& [hash, labels] : sub.m_TypeHashLocationsEditor)
        for (const auto& [label, list] : labels) grass += static_cast<std::int64_t>(list.size());
  }
  Check(trees == runtime.TreeCount() && grass == runtime.GrassCount());
  const FoliageDataRuntime converted = FoliageDataSerializer::ConvertToRuntime(edit);
  Check(converted.TreeCount() == trees && converted.GrassCount() == grass);
  Check(converted.SubdividedCellCount() == runtime.SubdividedCellCount());

  // Written again (empty lists dropped) and read back, nothing is lost.
  FoliageBinaryWriter w;
  FoliageDataSerializer::WriteFoliageData(w, edit);
  FoliageDataRuntime again;
  Check(FoliageDataSerializer::ReadFoliageDataRuntime(w.bytes, again).ok());
  Check(again.TreeCount() == trees && again.GrassCount() == grass);

  // The runtime operations on whatever positions the file held.
  for (auto& [key, cell] : runtime.m_FoliageData)
    for (auto& type : cell.m_TypeHashLocationsRuntime)
      if (!type.Value.m_EditTime.empty()) {
        const FoliageInstance tree = type.Value.m_EditTime.front();
        runtime.RemoveFoliageInstance(type.Key, tree.m_UniqueId, tree.m_Position);
        runtime.AddFoliageInstance(type.Key, tree);
        return 0;
      }
  return 0;
}
