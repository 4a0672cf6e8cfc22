#pragma once
// Bakes a scene's grass on a worker thread while the scene starts and draws its first frames, and
// hands it over on the main thread when asked. The trees and the layout are in the runtime
// container from the start; only the sub-cells' matrix batches arrive later. Nothing but drawing
// reads them, and the painter asks for them at a fixed frame, so when they arrive never changes
// what a run does.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "foliage/foliage_data_serializer.h"

namespace Thornvale {

class FoliageGrassLoader {
 public:
  explicit FoliageGrassLoader(FoliagePendingGrass pending);
  // Stops the worker at its next entry and waits for it: a run that ends before its grass arrived
  // does not wait for the rest.
  ~FoliageGrassLoader();
  FoliageGrassLoader(const FoliageGrassLoader&) = delete;
  FoliageGrassLoader& operator=(const FoliageGrassLoader&) = delete;

  bool Ready() const { return m_Done.load(std::memory_order_acquire); }
  // Waits for the worker and moves the grass into `data`, the container it was read with.
  void Finish(FoliageDataRuntime& data);
  // How long the worker took to bake (valid once Ready).
  double BakeMilliseconds() const { return m_BakeMs; }
  std::size_t GrassCount() const { return m_GrassCount; }

 private:
  FoliagePendingGrass m_Pending;
  std::vector<std::vector<FoliageMatrixBatch>> m_Baked;
  std::atomic<bool> m_Cancel{false}, m_Done{false};
  double m_BakeMs = 0;
  std::size_t m_GrassCount = 0;
  std::thread m_Worker;
};

}  // namespace Thornvale
