#pragma once
// The scene: every live GameObject, the per-frame walks over components, deferred destruction
// and the tasks of its components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/game_object.h"
#include "platform/scene/template.h"
#include "platform/tasks/task_scheduler.h"

namespace Thornvale {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene the engine is running; gameplay lookups go through it.
  static Scene* Current() { return s_Current; }
  static void SetCurrent(Scene* scene) { s_Current = scene; }

  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Builds a fresh copy of a template, named "<template>(Clone)". Components wake once the whole
  // hierarchy exists and is in place.
  GameObject* Instantiate(const Template& tmpl, Vector3 position = {}, Quaternion rotation = {},
                          Transform* parent = nullptr);
  GameObject* Instantiate(const Template& tmpl, Transform* parent);

  // Between BeginBuild and EndBuild new components wait to wake (Awake, OnEnable) until EndBuild,
  // so builders can set fields and references first. Brackets nest.
  void BeginBuild();
  void EndBuild();

  // Takes effect at the end of the frame (or after `delay` seconds of game time).
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  // Now, outside of any walk; for tools and scene unloading.
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);

  // Lookups in hierarchy order. Inactive objects only on request.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](GameObject* go) {
      found = go->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](GameObject* go) {
      for (T* c : go->GetComponents<T>()) out.push_back(c);
      return true;
    });
    return out;
  }
  // Active object by name, or by path "Root/Child".
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  const std::vector<GameObject*>& rootObjects() const { return m_Roots; }
  size_t objectCount() const { return m_Objects.size(); }

  // Frame phases, called by the engine in this order.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void ProcessDestroyQueue();
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationFocus(bool focused);
  void BroadcastApplicationQuit();
  // Destroys every object that is not marked to survive a load.
  void UnloadNonPersistent();

  TaskScheduler& tasks() { return m_Tasks; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct TickList {
    std::vector<Component*> items;
    size_t holes = 0;
    int walking = 0;
  };
  struct PendingDestroy {
    Object* target;
    std::shared_ptr<ObjectHandle> handle;
    double time;
  };

  // Walks objects depth first; the visitor returns false to stop.
  void Walk(bool includeInactive, const std::function<bool(GameObject*)>& visit) const;
  bool WalkFrom(GameObject* go, bool includeInactive, const std::function<bool(GameObject*)>& visit) const;

  void OnComponentAttached(Component* c);
  void Wake(Component* c);  // Awake if needed, then OnEnable if enabled
  void Enable(Component* c);
  void Disable(Component* c);
  void AddTick(Component* c, int tick);
  void RemoveTick(Component* c, int tick);
  void RemoveAllTicks(Component* c);
  void RunTick(int tick);
  void Compact(TickList& list, int tick);
  void SetHierarchyActive(GameObject* go, bool active);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ReleaseObject(GameObject* go);
  // Clears a dying component out of the lists waiting for Start and for waking.
  void Unqueue(Component* c);
  void AddRoot(GameObject* go, int index = -1);
  void RemoveRoot(GameObject* go);

  static inline Scene* s_Current = nullptr;

  std::vector<std::unique_ptr<GameObject>> m_Objects;
  std::vector<GameObject*> m_Roots;
  TickList m_Ticks[3];
  std::vector<Component*> m_PendingStart;
  size_t m_PendingStartHoles = 0;  // the destroyed left there as nulls
  std::vector<Component*> m_PendingWake;
  int m_BuildDepth = 0;
  std::vector<PendingDestroy> m_DestroyQueue;
  // What SetHierarchyActive walks, kept between walks.
  std::vector<Component*> m_ComponentWalk;
  std::vector<Transform*> m_ChildWalk;
  TaskScheduler m_Tasks;
};

// Shorthands for gameplay code, acting on the current scene.
GameObject* Instantiate(const Template& tmpl, Vector3 position = {}, Quaternion rotation = {},
                        Transform* parent = nullptr);
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);

}  // namespace Thornvale
