#pragma once
#include <string>
#include <vector>

#include "platform/scene/object.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// A piece of behaviour attached to a GameObject. The engine calls the lifecycle hooks:
// Awake when created (or first activated), OnEnable / OnDisable around being active and enabled,
// Start once before the first Update, the per-frame and per-physics-step hooks, OnDestroy last.
// Ticks run only for components that override them: the base implementations unregister
// themselves the first time they are called, so never call them from an override.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return m_GameObject; }
  Transform* transform() const;
  Scene* scene() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return m_Live; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Timed step sequences owned by this component; all stop when its object is deactivated
  // or destroyed.
  Coroutine StartCoroutine(Task task, const char* name = nullptr);
  void StopCoroutine(Coroutine handle);
  void StopAllCoroutines();

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  // Physics callbacks, delivered after each physics step.
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

 private:
  friend class GameObject;
  friend class Scene;
  enum Tick { kUpdate, kFixedUpdate, kLateUpdate, kTickCount };

  GameObject* m_GameObject = nullptr;
  bool m_Enabled = true;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_Live = false;  // OnEnable called without a matching OnDisable
  // On the scene's lists waiting for Start or for waking: only then does its destroy have to
  // clear it there (a scene being built holds thousands of them).
  bool m_QueuedStart = false;
  int m_WakeIndex = -1;  // its place on the list waiting for EndBuild, while it waits
  bool m_DestroyQueued = false;
  bool m_Ticks[kTickCount] = {true, true, true};  // overrides not yet proven absent
  int m_TickIndex[kTickCount] = {-1, -1, -1};
};

}  // namespace Thornvale

#include "platform/scene/game_object.h"
