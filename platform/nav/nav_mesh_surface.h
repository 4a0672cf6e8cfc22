#pragma once
// Builds the scene's navigation mesh when the scene starts and makes it the active one. The
// build runs on a worker thread (the scene plays on; `progress` tells how far it got) unless the
// same geometry was built before: then the mesh comes from the cache in memory or on disk, at
// once. The cache is keyed by a hash of the geometry, of the build settings and of the code that
// builds; an entry found damaged is built again.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"

namespace Thornvale {

class NavMeshSurface : public Component {
 public:
  NavMeshBuildSettings m_Settings;
  // Whether built meshes are kept between runs in the content cache (else in memory only).
  bool m_KeepInContentCache = false;
  // Adds geometry the colliders do not show (tree trunks known only to the terrain).
  std::function<void(NavMeshSource&)> m_AddGeometry;

  ~NavMeshSurface() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // 0..1 while building; 1 once the mesh is active.
  float progress() const { return m_Progress; }
  bool isReady() const { return m_Ready; }
  bool failed() const { return m_Failed; }
  // Whether the mesh came from a cache rather than a build.
  bool fromCache() const { return m_FromCache; }
  std::uint64_t geometryHash() const { return m_Hash; }
  const NavMeshDataRef& data() const { return m_Data; }

  // Forgets the meshes kept in memory (tests).
  static void ClearMemoryCache();
  // Runs paced by a fixed frame time (replays, playtests) wait for a build in the scene's first
  // frame instead of taking it in whenever the worker is done: the frame the creatures get their
  // ground must not depend on how busy the machine is. Paced play keeps building behind the game.
  static void SetWaitForBuild(bool wait) { s_WaitForBuild = wait; }

 private:
  void Install(NavMeshDataRef data, bool fromCache);
  NavMeshDataRef FromDisk();
  void ToDisk(const NavMeshData& data);
  void StopWorker();

  std::uint64_t m_Hash = 0;
  NavMeshDataRef m_Data;
  std::thread m_Worker;
  std::mutex m_Lock;
  NavMeshDataRef m_Built;  // handed over by the worker
  std::string m_Error;
  std::atomic<bool> m_WorkerDone{false}, m_Cancel{false};
  std::atomic<float> m_Progress{0};
  bool m_Ready = false, m_Failed = false, m_FromCache = false;
  // Wall time, for the log only: under a fixed frame time the game's clocks stand still meanwhile.
  std::chrono::steady_clock::time_point m_BuildStarted;
  static inline bool s_WaitForBuild = false;
};

}  // namespace Thornvale
