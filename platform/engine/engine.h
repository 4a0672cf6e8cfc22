#pragma once
// The frame loop. Services such as input, physics, rendering and audio plug in as systems and
// are called at their point of the frame:
//   input -> fixed steps (FixedUpdate, physics, fixed waits) -> Update -> frame waits ->
//   LateUpdate -> render -> audio -> end-of-frame waits -> destruction, scene loads.
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/scene/scene.h"

namespace Thornvale {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}           // read input
  virtual void FixedStep(float dt) {}    // after FixedUpdate: step the simulation, report contacts
  virtual void Render() {}
  virtual void PostRender() {}           // audio and anything that follows the picture
  virtual void EndFrame() {}             // after destruction and scene loads
  virtual void OnApplicationQuit() {}
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Instance() { return s_Instance; }

  Scene& scene() { return *m_Scene; }

  // Systems run in the order added. The engine owns them.
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    m_Systems.push_back(std::move(system));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : m_Systems)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // One frame lasting `realDt` seconds of real time.
  void Frame(float realDt);
  // Convenience for tests and headless runs: `count` frames of `realDt` each.
  void RunFrames(int count, float realDt);

  void SetPaused(bool paused);  // application pause (focus loss on phones)
  void SetFocused(bool focused);
  // Broadcasts quit to every component and system and saves the key-value store.
  void Quit();
  void RequestQuit() { m_QuitRequested = true; }
  bool quitRequested() const { return m_QuitRequested; }

  // Frame rate the game asks for; windowed runs pace themselves by it (<= 0: as fast as possible).
  static int targetFrameRate() { return s_TargetFrameRate; }
  static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }

 private:
  static inline Engine* s_Instance = nullptr;
  static inline int s_TargetFrameRate = -1;

  std::unique_ptr<Scene> m_Scene;
  std::vector<std::unique_ptr<EngineSystem>> m_Systems;
  double m_FixedAccumulator = 0;
  bool m_QuitRequested = false;
  bool m_Quitted = false;
};

}  // namespace Thornvale
