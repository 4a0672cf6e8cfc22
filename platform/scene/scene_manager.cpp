/*
 * Keeps the registered scenes and carries out at most one waiting load. A request stores a pointer
 * to its registry entry; ProcessPending later picks it up and LoadNow swaps the scene's objects. A
 * plain load runs on the first such call, or inside the request itself when no frame is running,
 * while an asynchronous one first counts up its progress.
 */
#include "platform/scene/scene_manager.h"


#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace Thornvale {

// A known name is overwritten in place, so pointers to that entry held by s_Active or a waiting
// load stay valid and see the new data.
void SceneManager::Register(SceneInfo info) {
  for (auto& s : s_Scenes)
    if (s.name == info.name) {
      s = std::move(info);
      return;
    }
  s_Scenes.push_back(std::move(info));
}

void SceneManager::ClearRegistry() {
  s_Scenes.clear();
  // The active scene and the waiting load both point into the registry, so they must go with it.
  s_Active = nullptr;
  s_Pending.reset();
}

const SceneInfo* SceneManager::Get(const std::string& name) {
  for (auto& s : s_Scenes)
    if (s.name == name) return &s;
  return nullptr;
}

const SceneInfo* SceneManager::Get(int buildIndex) {
  // -1 marks a scene outside the build list, so a negative index must match nothing.
  for (auto& s : s_Scenes)
    if (s.buildIndex == buildIndex && buildIndex >= 0) return &s;
  return nullptr;
}

int SceneManager::sceneCountInBuildSettings() {
  int n = 0;
  for (auto& s : s_Scenes)
    if (s.buildIndex >= 0) ++n;
  return n;
}

bool SceneManager::Request(const SceneInfo* info, std::shared_ptr<AsyncOperation> op) {
  if (!info) return false;
  // A newer request replaces one still waiting.
  s_Pending = std::make_unique<Pending>(Pending{info, std::move(op)});
  if (!s_InFrame && !s_Pending->op && Scene::Current()) ProcessPending(*Scene::Current());
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  const SceneInfo* info = Get(name);
  if (!info) Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings.");
  return Request(info, nullptr);
}

bool SceneManager::LoadScene(int buildIndex) {
  const SceneInfo* info = Get(buildIndex);
  if (!info)
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings.");
  return Request(info, nullptr);
}

// Never returns null: for an unknown name the operation stays at progress 0 with isDone false.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Request(Get(name), op)) Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings.");
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!Request(Get(buildIndex), op))
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings.");
  return op;
}

void SceneManager::ProcessPending(Scene& scene) {
  if (!s_Pending) return;
  Pending& p = *s_Pending;
  if (p.op) {
    // Loading takes a few frames so progress can be shown; activation may be held back.
    ++p.framesWaited;
    // Successive calls give 0.3, 0.6 and 0.9; the third may already load.
    p.op->progress = std::min(0.9f, 0.3f * static_cast<float>(p.framesWaited));
    if (p.op->progress < 0.9f || !p.op->allowSceneActivation) return;
  }
  // Taken out first, so a load requested while this scene builds gets its own slot and is not
  // wiped.
  auto pending = std::move(s_Pending);
  LoadNow(scene, *pending->info);
  if (pending->op) {
    pending->op->progress = 1;
    pending->op->isDone = true;
  }
}

void SceneManager::LoadNow(Scene& scene, const SceneInfo& info) {
  scene.UnloadNonPersistent();
  // Keeps the address of `info`, which must therefore be a registry entry. Set before building, so
  // the builder already sees the new scene as active.
  s_Active = &info;
  scene.BeginBuild();
  if (info.build) info.build(scene);
  scene.EndBuild();
  Log::Info("Loaded scene '" + info.name + "'");
}

}  // namespace Thornvale
