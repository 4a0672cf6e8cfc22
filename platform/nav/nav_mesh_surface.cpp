#include "platform/nav/nav_mesh_surface.h"

#include <map>
#include <string_view>
#include <vector>

#include "platform/data/content_cache.h"

#include "platform/log/log.h"
#include "platform/nav/nav_geometry.h"
#include "platform/scene/scene.h"

namespace Thornvale {

namespace {
// Meshes built in this run, by hash: a restarted level finds its mesh here. Only the latest few
// are kept.
std::map<std::uint64_t, NavMeshDataRef>& MemoryCache() {
  static std::map<std::uint64_t, NavMeshDataRef> cache;
  return cache;
}
constexpr size_t kMemoryCacheSize = 2;
constexpr std::string_view kCacheKind = "navmesh";
#ifndef THORNVALE_NAV_BUILDER
#define THORNVALE_NAV_BUILDER "unversioned"
#endif
}  // namespace

NavMeshSurface::~NavMeshSurface() { StopWorker(); }

void NavMeshSurface::ClearMemoryCache() { MemoryCache().clear(); }

void NavMeshSurface::Start() {
  // The key comes from the colliders' shapes rather than from their triangles: a mesh found in a
  // cache needs no geometry collected at all. What a scene adds is small and made either way.
  NavMeshSource added;
  if (m_AddGeometry) m_AddGeometry(added);
  // A change of the building code makes another mesh from the same input: it is part of the key.
  m_Hash = ContentCache::Hash(THORNVALE_NAV_BUILDER,
                              NavGeometry::Key(*scene()) ^ (added.Hash() * 17) ^ (m_Settings.Hash() * 31));
  if (auto it = MemoryCache().find(m_Hash); it != MemoryCache().end()) return Install(it->second, true);
  if (NavMeshDataRef cached = FromDisk()) return Install(cached, true);
  NavMeshSource source = NavGeometry::Collect(*scene());
  source.AddTriangles(added.vertices, added.indices);
  if (source.empty()) {
    m_Failed = true;
    Log::Warning("The navigation mesh has nothing to be built from: the scene has no static colliders.");
    return;
  }
  m_BuildStarted = std::chrono::steady_clock::now();
  m_Worker = std::thread([this, source = std::move(source), settings = m_Settings] {
    std::string error;
    NavMeshDataRef built = NavMesh::Build(source, settings,
                                          [this](float p) {
                                            m_Progress = p * 0.999f;
                                            return !m_Cancel.load();
                                          },
                                          error);
    {
      std::lock_guard lock(m_Lock);
      m_Built = std::move(built);
      m_Error = std::move(error);
    }
    m_WorkerDone = true;
  });
}

void NavMeshSurface::Update() {
  if (m_Ready || m_Failed || !m_Worker.joinable() || (!m_WorkerDone && !s_WaitForBuild)) return;
  m_Worker.join();
  NavMeshDataRef built;
  std::string error;
  {
    std::lock_guard lock(m_Lock);
    built = std::move(m_Built);
    error = std::move(m_Error);
  }
  if (!built) {
    m_Failed = true;
    Log::Error("The navigation mesh could not be built: " + error);
    return;
  }
  Log::Info("Built the navigation mesh: " + std::to_string(NavMesh::polygonCount(*built)) + " polygons in " +
            std::to_string(static_cast<int>(std::chrono::duration<double, std::milli>(
                                                 std::chrono::steady_clock::now() - m_BuildStarted)
                                                 .count())) +
            " ms");
  if (MemoryCache().size() >= kMemoryCacheSize) MemoryCache().erase(MemoryCache().begin());
  MemoryCache()[m_Hash] = built;
  ToDisk(*built);
  Install(std::move(built), false);
}

void NavMeshSurface::OnDestroy() {
  StopWorker();
  if (m_Data && NavMesh::Active() == m_Data) NavMesh::SetActive(nullptr);
}

void NavMeshSurface::StopWorker() {
  m_Cancel = true;
  if (m_Worker.joinable()) m_Worker.join();
}

void NavMeshSurface::Install(NavMeshDataRef data, bool fromCache) {
  m_Data = std::move(data);
  m_FromCache = fromCache;
  m_Ready = true;
  m_Progress = 1;
  NavMesh::SetActive(m_Data);
}

NavMeshDataRef NavMeshSurface::FromDisk() {
  if (!m_KeepInContentCache) return nullptr;
  ContentCache::Bytes bytes;
  if (!ContentCache::Load(kCacheKind, m_Hash, bytes)) return nullptr;
  // The entry's own check passed; Detour's reading of the tiles is checked too.
  std::string error;
  NavMeshDataRef data = NavMesh::Deserialize(bytes.span(), error);
  if (!data) {
    Log::Warning("The cached navigation mesh is not usable (" + error + "); building it again.");
    return nullptr;
  }
  MemoryCache()[m_Hash] = data;
  return data;
}

void NavMeshSurface::ToDisk(const NavMeshData& data) {
  if (!m_KeepInContentCache) return;
  if (!ContentCache::Store(kCacheKind, m_Hash, NavMesh::Serialize(data)))
    Log::Warning("Could not keep the navigation mesh in '" + ContentCache::Folder() + "'; it will be built again next time.");
}

}  // namespace Thornvale
