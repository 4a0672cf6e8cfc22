#pragma once
// Static locator of the local player, the input manager, the world camera, the sound component,
// the item and surface databases, the tree helpers and the time of day.
//
// Every lookup re-checks its cache the way MonoSingleton does, so nothing points at an object of
// an unloaded scene. Types owned by later subsystems are named here only as declarations; the
// templated getters resolve them where they are complete. Each getter keeps one cache per type it
// is asked for, holding only what a search for that type found: no answer is ever a cast of
// something else.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/player_event_handler.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace Thornvale {

namespace InputSystem {
class InputManager;
}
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

  template <class T = InputSystem::InputManager>
  static T* GetInputManager() {
    static Cache<T> cache;
    return cache.Get([](Scene& s) { return s.FindObjectOfType<T>(); });
  }

  // The sound component on the controller's object or its children.
  template <class T = AudioUtils>
  static T* Audio() {
    static Cache<T> cache;
    return cache.Get([](Scene&) -> T* {
      GameController* gc = Instance();
      return gc ? gc->GetComponentInChildren<T>(true) : nullptr;
    });
  }

  // The camera of the local player's descendant named "World Camera".
  template <class T = Camera>
  static T* WorldCamera() {
    static Cache<T> cache;
    return cache.Get([](Scene&) -> T* {
      PlayerEventHandler* player = LocalPlayer();
      if (!player) return nullptr;
      Transform* t = player->transform()->FindDeep("World Camera");
      return t ? t->gameObject()->GetComponent<T>() : nullptr;
    });
  }

  // The tree helpers on the controller's own object.
  template <class T = TreeManager>
  static T* TerrainHelpers() {
    static Cache<T> cache;
    return cache.Get([](Scene&) -> T* {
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
  // A lookup's answer for one type. Searched again when empty, when its target was destroyed and
  // when a newer controller woke up (which drops every answer found for an older scene).
  template <class T>
  class Cache {
   public:
    template <class Find>
    T* Get(Find find) {
      static_assert(std::is_same_v<std::invoke_result_t<Find, Scene&>, T*>, "a lookup finds exactly its type");
      if (!m_Target || m_Generation != s_Generation) {
        Scene* scene = Scene::Current();
        m_Target = scene ? find(*scene) : nullptr;
        m_Generation = s_Generation;
      }
      return m_Target.get();
    }

   private:
    Ref<T> m_Target;
    std::uint64_t m_Generation = 0;
  };

  static inline std::uint64_t s_Generation = 0;
  static inline Ref<PlayerEventHandler> s_LocalPlayer;
  static inline Ref<GameController> s_Instance;
  static inline float s_NormalizedTime = 0;
};

}  // namespace Thornvale
