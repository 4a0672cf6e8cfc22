#pragma once
// Bakes a scene's grass on a worker thread while the scene starts and draws its first frames, and
// hands it over on the main thread when asked. The trees and the layout are in the runtime
// container from the start; only the sub-cells' matrix batches arrive later. Nothing but drawing
// reads them, and the painter asks for them at a fixed frame, so when they arrive never changes
// what a run does.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foliage/foliage_data_serializer.h"

namespace Thornvale {

class FoliageGrassLoader {
 public:
  explicit FoliageGrassLoader(FoliagePendingGrass pending);
  // Reads the file at `path` on the worker first (its layout and trees, with every check of the
  // main thread's read) and then bakes its grass: the main thread touches none of the file's
  // pages. TakeFile hands the container over.
  explicit FoliageGrassLoader(std::string path);
  // Stops the worker at its next entry and waits for it: a run that ends before its grass arrived
  // does not wait for the rest.
  ~FoliageGrassLoader();
  FoliageGrassLoader(const FoliageGrassLoader&) = delete;
  FoliageGrassLoader& operator=(const FoliageGrassLoader&) = delete;

  // Waits until the file is read and moves its container into `out` (once; a loader made from
  // pending grass has none). The result says what reading came to, for the caller to log.
  FoliageDataSerializer::Result TakeFile(FoliageDataRuntime& out);
  // Whether there is grass to bake (known once the file is taken).
  bool HasGrass() const { return m_GrassCount > 0; }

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
  // The file read on the worker, until it is taken.
  std::mutex m_FileMutex;
  std::condition_variable m_FileRead;
  bool m_FileReady = false;
  FoliageDataRuntime m_File;
  FoliageDataSerializer::Result m_FileResult;
  double m_BakeMs = 0;
  std::size_t m_GrassCount = 0;
  std::thread m_Worker;
};

}  // namespace Thornvale
