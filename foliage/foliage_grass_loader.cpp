#include "foliage/foliage_grass_loader.h"

namespace Thornvale {

FoliageGrassLoader::FoliageGrassLoader(FoliagePendingGrass pending) : m_Pending(std::move(pending)) {
  m_GrassCount = m_Pending.GrassCount();
  m_FileReady = true;  // the caller read the file: there is nothing to take
  m_Worker = std::thread([this] {
    const auto begin = std::chrono::steady_clock::now();
    m_Baked = FoliageDataSerializer::BakePendingGrass(m_Pending, &m_Cancel);
    m_BakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    m_Done.store(true, std::memory_order_release);
  });
}

FoliageGrassLoader::FoliageGrassLoader(std::string path) {
  m_Worker = std::thread([this, path = std::move(path)] {
    FoliageDataRuntime data;
    FoliagePendingGrass pending;
    FoliageDataSerializer::Result result =
        FoliageDataSerializer::LoadRuntimeFromPathDeferred(path, data, pending, /*quiet=*/true);
    // The pending entries stay with the worker, which alone reads them until it is done; the main
    // thread reads them again only after joining it (Finish).
    m_Pending = std::move(pending);
    {
      std::lock_guard lock(m_FileMutex);
      m_File = std::move(data);
      m_FileResult = std::move(result);
      m_GrassCount = m_Pending.GrassCount();
      m_FileReady = true;
    }
    m_FileRead.notify_all();
    const auto begin = std::chrono::steady_clock::now();
    if (!m_Pending.empty()) m_Baked = FoliageDataSerializer::BakePendingGrass(m_Pending, &m_Cancel);
    m_BakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    m_Done.store(true, std::memory_order_release);
  });
}

FoliageDataSerializer::Result FoliageGrassLoader::TakeFile(FoliageDataRuntime& out) {
  std::unique_lock lock(m_FileMutex);
  m_FileRead.wait(lock, [this] { return m_FileReady; });
  out = std::move(m_File);
  m_File = FoliageDataRuntime{};
  return m_FileResult;
}

FoliageGrassLoader::~FoliageGrassLoader() {
  m_Cancel.store(true, std::memory_order_relaxed);
  if (m_Worker.joinable()) m_Worker.join();
}

void FoliageGrassLoader::Finish(FoliageDataRuntime& data) {
  if (m_Worker.joinable()) m_Worker.join();
  FoliageDataSerializer::ApplyBakedGrass(data, m_Pending, std::move(m_Baked));
  m_Baked.clear();
  m_Pending = FoliagePendingGrass{};  // the file's mapping is let go
}

}  // namespace Thornvale
