#pragma once
// Static locator of the local player, the input manager, the world camera, the sound component,
// the item and surface databases, the tree helpers and the time of day.
//
// Every lookup re-checks its cache the way MonoSingleton does, so nothing points at an object of
// an unloaded scene. Types owned by later subsystems are named here only as declarations; the
// templated getters resolve them where they are complete.
#include <memory>

#include "core/player_event_handler.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace Thornvale {

class InputManager;
class AudioUtils;
class Camera;
class SurfaceDatabase;
class ItemDatabase;
class TreeManager;

class GameController : public Component {
 public:
  // Scene data.
  std::shared_ptr<Thornvale::SurfaceDatabase> m_SurfaceDatabase;
  std::shared_ptr<Thornvale::ItemDatabase> m_ItemDatabase;

  static PlayerEventHandler* LocalPlayer();

  template <class T = InputManager>
  static T* GetInputManager() {
    return Lazy<T>(s_InputManager, [](Scene& s) { return s.FindObjectOfType<T>(); });
  }

  // The sound component on the controller's object or its children.
  template <class T = AudioUtils>
  static T* Audio() {
    return Lazy<T>(s_Audio, [](Scene&) -> T* {
      GameController* gc = Instance();
      return gc ? gc->GetComponentInChildren<T>(true) : nullptr;
    });
  }

  // The camera of the local player's descendant named "World Camera".
  template <class T = Camera>
  static T* WorldCamera() {
    return Lazy<T>(s_WorldCamera, [](Scene&) -> T* {
      PlayerEventHandler* player = LocalPlayer();
      if (!player) return nullptr;
      Transform* t = player->transform()->FindDeep("World Camera");
      return t ? t->gameObject()->GetComponent<T>() : nullptr;
    });
  }

  // The tree helpers on the controller's own object.
  template <class T = TreeManager>
  static T* TerrainHelpers() {
    return Lazy<T>(s_TerrainHelpers, [](Scene&) -> T* {
      GameController* gc = Instance();
      return gc ? gc->GetComponent<T>() : nullptr;
    });
  }

  static std::shared_ptr<Thornvale::SurfaceDatabase> SurfaceDatabase();
  static std::shared_ptr<Thornvale::ItemDatabase> ItemDatabase();

  // Time of day in 0..1, written every frame by the day-night clock.
  static float NormalizedTime() { return s_NormalizedTime; }
  static void SetNormalizedTime(float t) { s_NormalizedTime = t; }

  static GameController* Instance();

  void Awake() override;

 private:
  template <class T, class Find>
  static T* Lazy(Ref<Component>& cache, Find find) {
    if (!cache) {
      Scene* scene = Scene::Current();
      cache = scene ? static_cast<Component*>(find(*scene)) : nullptr;
    }
    return static_cast<T*>(cache.get());
  }

  static inline Ref<Component> s_InputManager, s_Audio, s_WorldCamera, s_TerrainHelpers;
  static inline Ref<PlayerEventHandler> s_LocalPlayer;
  static inline Ref<GameController> s_Instance;
  static inline float s_NormalizedTime = 0;
};

}  // namespace Thornvale
