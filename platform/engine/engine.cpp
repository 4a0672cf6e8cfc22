/*
 * Drives the game one frame at a time, calling systems and the current scene in a fixed order.
 * Real time enters through Frame(), which turns it into zero or more fixed steps and one variable
 * update. A quit request only stops RunFrames() from starting another frame; Quit() does the
 * actual shutdown broadcast.
 */
#include "platform/engine/engine.h"

#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

namespace Thornvale {

Engine::Engine() : m_Scene(std::make_unique<Scene>()) {
  s_Instance = this;
  Time::Reset();
  Scene::SetCurrent(m_Scene.get());
}

Engine::~Engine() {
  // The scene goes first, while the systems still exist and Instance() still points here.
  m_Scene.reset();
  m_Systems.clear();
  if (s_Instance == this) s_Instance = nullptr;
}

void Engine::Frame(float realDt) {
  SceneManager::SetInFrame(true);
  Time::BeginFrame(realDt);
  Scene& scene = *m_Scene;

  for (auto& s : m_Systems) s->BeginFrame();

  m_FixedAccumulator += Time::s_DeltaTime;
  // Read once, so a change made during a step counts from the next frame. With a 0.02 step, a 0.05
  // frame runs two steps and carries 0.01 over.
  const double fixedDt = Time::fixedDeltaTime();
  // A small tolerance keeps steps from being skipped by float rounding of equal frame and step.
  while (m_FixedAccumulator + 1e-7 >= fixedDt) {
    m_FixedAccumulator -= fixedDt;
    Time::s_InFixedStep = true;
    Time::s_FixedTime += fixedDt;
    scene.RunFixedUpdate();
    for (auto& s : m_Systems) s->FixedStep(static_cast<float>(fixedDt));
    scene.tasks().ResumeFixed();
    Time::s_InFixedStep = false;
  }

  scene.RunUpdate();
  scene.tasks().ResumeFrame(Time::timeAsDouble(), Time::realtimeSinceStartupAsDouble());
  scene.RunLateUpdate();
  for (auto& s : m_Systems) s->Render();
  for (auto& s : m_Systems) s->PostRender();
  scene.tasks().ResumeEndOfFrame();
  scene.ProcessDestroyQueue();
  // Scene loads wait until the destroy queue has been processed.
  SceneManager::ProcessPending(scene);
  for (auto& s : m_Systems) s->EndFrame();
  SceneManager::SetInFrame(false);
}

void Engine::RunFrames(int count, float realDt) {
  for (int i = 0; i < count && !m_QuitRequested; ++i) Frame(realDt);
}

void Engine::SetPaused(bool paused) { m_Scene->BroadcastApplicationPause(paused); }
void Engine::SetFocused(bool focused) { m_Scene->BroadcastApplicationFocus(focused); }

void Engine::Quit() {
  if (m_Quitted) return;
  // Set before the broadcast so that a handler calling Quit() again returns at once. Prefs are
  // saved last, after the handlers have run.
  m_Quitted = true;
  m_Scene->BroadcastApplicationQuit();
  for (auto& s : m_Systems) s->OnApplicationQuit();
  Prefs::Save();
}

}  // namespace Thornvale
