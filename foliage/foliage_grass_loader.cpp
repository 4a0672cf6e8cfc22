#include "foliage/foliage_grass_loader.h"

namespace Thornvale {

FoliageGrassLoader::FoliageGrassLoader(FoliagePendingGrass pending) : m_Pending(std::move(pending)) {
  m_GrassCount = m_Pending.GrassCount();
  m_Worker = std::thread([this] {
    const auto begin = std::chrono::steady_clock::now();
    m_Baked = FoliageDataSerializer::BakePendingGrass(m_Pending, &m_Cancel);
    m_BakeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    m_Done.store(true, std::memory_order_release);
  });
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
