#pragma once
// Every live component of one type, for the few lookups that would otherwise walk the whole scene
// and cast at every component on the way (a settings change reaching each player's look, a
// builder finding the scene's one level flow). The type holds one as a member, made with `this`:
//
//   LiveInstances<MouseLook> m_Live{this};
//
// A member rather than a base, so the type's own casts stay as cheap as they were.
#include <algorithm>
#include <vector>

#include "platform/scene/game_object.h"

namespace Thornvale {

class Scene;

template <class T>
class LiveInstances {
 public:
  explicit LiveInstances(T* self) : m_Self(self) { List().push_back(self); }
  ~LiveInstances() { std::erase(List(), m_Self); }
  LiveInstances(const LiveInstances&) = delete;
  LiveInstances& operator=(const LiveInstances&) = delete;

  // Calls `visit` with each one attached to an object of `scene`, inactive ones too, in the order
  // they were made; `visit` must not make or destroy one.
  template <class F>
  static void ForEachIn(const Scene& scene, F&& visit) {
    for (T* t : List())
      if (const GameObject* go = t->gameObject(); go && go->scene() == &scene) visit(t);
  }
  // The first one made in `scene`, or null.
  static T* FirstIn(const Scene& scene) {
    for (T* t : List())
      if (const GameObject* go = t->gameObject(); go && go->scene() == &scene) return t;
    return nullptr;
  }

 private:
  // Never destroyed: a component that outlives the statics at exit still leaves it safely.
  static std::vector<T*>& List() {
    static auto* list = new std::vector<T*>;
    return *list;
  }
  T* m_Self;
};

}  // namespace Thornvale
