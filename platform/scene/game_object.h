#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace Thornvale {

class Scene;
class Transform;

// A node of the scene: a name, a tag, a layer, an active flag, a Transform and components.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  Transform* transform() const { return m_Transform; }
  Scene* scene() const { return m_Scene; }

  bool activeSelf() const { return m_ActiveSelf; }
  bool activeInHierarchy() const { return m_ActiveInHierarchy; }
  void SetActive(bool active);

  const std::string& tag() const { return m_Tag; }
  void SetTag(std::string tag) { m_Tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
  int layer() const { return m_Layer; }
  void SetLayer(int layer) { m_Layer = layer; }
  void SetLayerRecursively(int layer);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  // The first live component of type T (or derived from it), through the lookup cache below.
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(Lookup<T>().found);
  }
  // Calls `visit` with every live component of type T, without building a list; `visit` must not
  // add or remove components of this object (GetComponents gives a list that allows it).
  template <class T, class F>
  void ForEachComponent(F&& visit) const {
    const LookupEntry& e = Lookup<T>();
    if (!e.found) return;
    if (!e.several) {
      visit(static_cast<T*>(e.found));
      return;
    }
    for (auto& c : m_Components)
      if (auto* t = As<T>(c.get()); t && !c->m_DestroyQueued) visit(t);
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_Components)
      if (auto* t = As<T>(c.get()); t && !c->m_DestroyQueued) out.push_back(t);
    return out;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // This object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
  // Bumped whenever any object gains or loses a component, changes parent, order or active flag,
  // or is destroyed: caches built from the hierarchy compare it to know they are still right.
  static unsigned structureVersion() { return s_StructureVersion; }
  static void BumpStructureVersion() { ++s_StructureVersion; }
  // Bumps the version for a change at `at` (shown or hidden, a child gained, lost or moved) and
  // tells the hook, which later layers set to follow such changes without a walk of everything.
  static void StructureChangedAt(GameObject* at) {
    ++s_StructureVersion;
    if (s_StructureHook) s_StructureHook(at);
  }
  static void SetStructureHook(void (*hook)(GameObject*)) { s_StructureHook = hook; }
  GameObject* parentObject() const;
  int childCount() const;
  GameObject* childAt(int index) const;

 private:
  friend class Scene;
  friend class Transform;
  GameObject(Scene* scene, std::string name);
  void Attach(std::unique_ptr<Component> component);
  template <class T>
  static void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out);
  // `c` as a T, or null. A final component type has no subclasses, so its exact type answers
  // (a compare of type identities) where a cast would search the class tree.
  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  struct LookupEntry {
    const void* type;
    void* found;   // the first match, as a T*
    bool several;  // more than one component matches
  };
  // The first live component of type T (or derived from it), and whether there are more. A lookup
  // is a compare of type keys in a small per-object cache; the cast scan runs once per type
  // until the object's components change.
  template <class T>
  const LookupEntry& Lookup() const {
    const void* key = TypeKey<T>();
    for (const LookupEntry& e : m_Lookup)
      if (e.type == key) return e;
    T* found = nullptr;
    bool several = false;
    for (auto& c : m_Components)
      if (auto* t = As<T>(c.get()); t && !c->m_DestroyQueued) {
        if (found) {
          several = true;
          break;
        }
        found = t;
      }
    // Most elements are asked about a few types: room for them at once rather than growing by one.
    if (m_Lookup.capacity() == 0) m_Lookup.reserve(4);
    return m_Lookup.emplace_back(LookupEntry{key, const_cast<void*>(static_cast<const void*>(found)), several});
  }
  // Forgets every cached lookup (the set of live components changed).
  void ComponentsChanged() {
    m_Lookup.clear();
    StructureChangedAt(this);
  }
  static inline unsigned s_StructureVersion = 0;
  static inline void (*s_StructureHook)(GameObject*) = nullptr;
  mutable std::vector<LookupEntry> m_Lookup;

  Scene* m_Scene;
  Transform* m_Transform = nullptr;
  std::vector<std::unique_ptr<Component>> m_Components;
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = true;
  bool m_DestroyQueued = false;
  bool m_Persistent = false;  // survives scene loads
  size_t m_StorageIndex = 0;
};

}  // namespace Thornvale

// Template bodies below avoid Transform so this header works from any include order.
namespace Thornvale {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* go = this; go; go = go->parentObject()) {
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (int i = 0, n = childCount(); i < n; ++i)
    if (T* c = childAt(i)->GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out) {
  if (!includeInactive && !go->m_ActiveInHierarchy) return;
  for (auto& c : go->m_Components)
    if (auto* t = As<T>(c.get()); t && !c->m_DestroyQueued) out.push_back(t);
  for (int i = 0, n = go->childCount(); i < n; ++i) CollectInChildren<T>(go->childAt(i), includeInactive, out);
}

template <class T>
T* Component::GetComponent() const {
  return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return m_GameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return m_GameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Thornvale

#include "platform/scene/transform.h"
