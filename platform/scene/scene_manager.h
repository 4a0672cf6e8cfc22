#pragma once
// The scenes of the game by build index and name, and loading them.
#include <functional>
#include <memory>
#include <string>
#include <deque>

namespace Thornvale {

class Scene;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  std::function<void(Scene&)> build;  // creates the scene's objects
};

// Progress of an asynchronous load. `progress` stops at 0.9 while activation is held back.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  static void Register(SceneInfo info);
  static void ClearRegistry();
  static const SceneInfo* Get(const std::string& name);
  static const SceneInfo* Get(int buildIndex);
  static int sceneCountInBuildSettings();
  static const SceneInfo* GetActiveScene() { return s_Active; }

  // Loads are carried out at the end of the frame (at once when no frame is running).
  // Returns false, with an error logged, for an unknown scene.
  static bool LoadScene(const std::string& name);
  static bool LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  // Called by the engine at the end of every frame.
  static void ProcessPending(Scene& scene);
  static bool HasPending() { return static_cast<bool>(s_Pending); }
  static void SetInFrame(bool inFrame) { s_InFrame = inFrame; }
  // Unloads the current objects (except persistent ones) and builds the scene now.
  static void LoadNow(Scene& scene, const SceneInfo& info);

 private:
  struct Pending {
    const SceneInfo* info;
    std::shared_ptr<AsyncOperation> op;
    int framesWaited = 0;
  };
  static bool Request(const SceneInfo* info, std::shared_ptr<AsyncOperation> op);

  static inline std::deque<SceneInfo> s_Scenes;  // stable addresses
  static inline const SceneInfo* s_Active = nullptr;
  static inline std::unique_ptr<Pending> s_Pending;
  static inline bool s_InFrame = false;
};

}  // namespace Thornvale
