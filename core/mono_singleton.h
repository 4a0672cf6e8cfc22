#pragma once
// Base of one-per-scene managers, found lazily: the first call to Instance() searches the scene
// and caches the result; a cached instance that was destroyed (a scene reload) is searched for
// again, as is a scene without one.
#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace Thornvale {

template <class T>
class MonoSingleton : public Component {
 public:
  static T* Instance() {
    if (!m_Instance) {
      Scene* scene = Scene::Current();
      m_Instance = scene ? scene->FindObjectOfType<T>() : nullptr;
    }
    return m_Instance.get();
  }

 protected:
  static inline Ref<T> m_Instance;
};

}  // namespace Thornvale
