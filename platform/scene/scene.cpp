/*
 * Drives components from attachment to destruction and keeps the tree of objects they sit on.
 * Attach passes components other than the Transform on to be woken, at once or when the outermost
 * build ends; waking runs Awake, then enabling puts them on the tick lists and the waiting list
 * for Start. RunFixedUpdate and RunUpdate first run the waiting starts, and ticks skip what has
 * not started. Destroy only queues; ProcessDestroyQueue later runs OnDisable, OnDestroy and the
 * release, in that order. The lists hold plain pointers that hooks may change during a walk, so
 * entries are nulled in place and walks go by index.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <typeinfo>

#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Thornvale {

// ---- Component ----

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return m_GameObject->transform(); }
Scene* Component::scene() const { return m_GameObject->scene(); }
const std::string& Component::tag() const { return m_GameObject->tag(); }
bool Component::CompareTag(std::string_view tag) const { return m_GameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  if (!m_GameObject || !m_GameObject->activeInHierarchy() || m_DestroyQueued) return;
  Scene* s = scene();
  if (enabled) {
    s->Wake(this);
  } else {
    s->Disable(this);
  }
}

// The base ticks drop the component from their walk: it does not override them.
void Component::Update() {
  m_Ticks[kUpdate] = false;
  scene()->RemoveTick(this, kUpdate);
}
void Component::FixedUpdate() {
  m_Ticks[kFixedUpdate] = false;
  scene()->RemoveTick(this, kFixedUpdate);
}
void Component::LateUpdate() {
  m_Ticks[kLateUpdate] = false;
  scene()->RemoveTick(this, kLateUpdate);
}

Coroutine Component::StartCoroutine(Task task, const char* name) {
  // The check is on the object, not on enabled(): a disabled component may start sequences, and
  // Disable leaves running ones alone.
  if (!m_GameObject->activeInHierarchy() || m_DestroyQueued) {
    Log::Warning("Coroutine couldn't be started because the game object '" + m_GameObject->name() + "' is inactive!",
                 this);
    return {};
  }
  return scene()->tasks().Start(this, std::move(task), name);
}

void Component::StopCoroutine(Coroutine handle) { scene()->tasks().Stop(handle); }
void Component::StopAllCoroutines() { scene()->tasks().StopAll(this); }

// ---- GameObject ----

GameObject::GameObject(Scene* scene, std::string name) : m_Scene(scene) {
  SetName(std::move(name));
  // A transform and a few components: one allocation for the list instead of one per doubling.
  m_Components.reserve(4);
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->m_GameObject = this;
  m_Components.push_back(std::move(component));
  // Cleared before any hook runs, so GetComponent inside Awake finds the new component even if a
  // lookup had cached null for its type.
  ComponentsChanged();
  // Transform is final, so its exact type answers without a cast: every object made asks.
  if (typeid(*c) == typeid(Transform)) {
    m_Transform = static_cast<Transform*>(c);
    // The Transform skips waking; these flags keep it off the waiting list for Start and off the
    // tick lists.
    c->m_Awoken = c->m_Started = true;
    c->m_Ticks[0] = c->m_Ticks[1] = c->m_Ticks[2] = false;
    return;
  }
  m_Scene->OnComponentAttached(c);
}

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  StructureChangedAt(this);
  GameObject* parent = parentObject();
  // Switching on a child of an inactive parent only stores the flag; the walk that later activates
  // the parent reaches it.
  bool inHierarchy = active && (!parent || parent->activeInHierarchy());
  if (inHierarchy != m_ActiveInHierarchy) m_Scene->SetHierarchyActive(this, inHierarchy);
}

void GameObject::SetLayerRecursively(int layer) {
  m_Layer = layer;
  for (Transform* c : m_Transform->children()) c->gameObject()->SetLayerRecursively(layer);
}

GameObject* GameObject::parentObject() const {
  Transform* p = m_Transform->parent();
  return p ? p->gameObject() : nullptr;
}
int GameObject::childCount() const { return m_Transform->childCount(); }
GameObject* GameObject::childAt(int index) const { return m_Transform->GetChild(index)->gameObject(); }

// ---- Scene ----

Scene::Scene() = default;

Scene::~Scene() {
  if (s_Current == this) s_Current = nullptr;
  m_Tasks.Clear();
  auto roots = m_Roots;
  for (GameObject* go : roots) DestroyImmediate(go);
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* go = owned.get();
  go->m_StorageIndex = m_Objects.size();
  m_Objects.push_back(std::move(owned));
  go->AddComponent<Transform>();
  AddRoot(go);
  if (parent) {
    // Just the Transform exists yet, so the flag is copied without waking anything; under an
    // inactive parent, components added later stay asleep until the hierarchy is activated.
    go->m_ActiveInHierarchy = parent->gameObject()->activeInHierarchy();
    go->transform()->SetParent(parent, false);
  }
  return go;
}

GameObject* Scene::Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
  // Held open until the template has added everything, so each Awake finds its siblings and
  // children in place and the root already positioned.
  BeginBuild();
  GameObject* root = CreateGameObject(tmpl.name() + "(Clone)", parent);
  root->transform()->SetPosition(position);
  root->transform()->SetRotation(rotation);
  tmpl.Build(*root);
  EndBuild();
  return root;
}

GameObject* Scene::Instantiate(const Template& tmpl, Transform* parent) {
  BeginBuild();
  GameObject* root = CreateGameObject(tmpl.name() + "(Clone)", parent);
  tmpl.Build(*root);
  EndBuild();
  return root;
}

// Calls nest and must be paired with EndBuild: after two, the first EndBuild takes the depth from
// 2 to 1 and wakes nothing.
void Scene::BeginBuild() { ++m_BuildDepth; }

void Scene::EndBuild() {
  if (--m_BuildDepth > 0) return;
  // Waking may build more (Awake instantiating children); those wake in this same pass.
  for (size_t i = 0; i < m_PendingWake.size(); ++i) {
    // An Instantiate inside Awake brings the depth back to 0, runs this whole list itself and
    // clears it; re-reading the size then ends the outer loop.
    Component* c = m_PendingWake[i];
    if (!c) continue;
    c->m_WakeIndex = -1;
    if (c->m_DestroyQueued) continue;
    if (c->m_GameObject->activeInHierarchy()) Wake(c);
  }
  m_PendingWake.clear();
}

void Scene::OnComponentAttached(Component* c) {
  if (m_BuildDepth > 0) {
    c->m_WakeIndex = static_cast<int>(m_PendingWake.size());
    m_PendingWake.push_back(c);
    return;
  }
  // Outside a build Awake and OnEnable run before AddComponent returns, so values set on the
  // result come too late for them.
  if (c->m_GameObject->activeInHierarchy()) Wake(c);
}

void Scene::Wake(Component* c) {
  if (!c->m_Awoken) {
    c->m_Awoken = true;
    c->Awake();
    // Awake may have deactivated the object, disabled or destroyed the component.
    if (c->m_DestroyQueued || !c->m_GameObject->activeInHierarchy()) return;
  }
  if (c->m_Enabled) Enable(c);
}

void Scene::Enable(Component* c) {
  if (c->m_Live) return;
  // Set before OnEnable, so a component that disables itself there passes Disable's check and gets
  // its OnDisable.
  c->m_Live = true;
  for (int t = 0; t < Component::kTickCount; ++t)
    if (c->m_Ticks[t]) AddTick(c, t);
  if (!c->m_Started) {
    // Disabling and enabling again before the start pass lists it twice; RunStarts skips the
    // second entry because m_Started is set by then.
    m_PendingStart.push_back(c);
    c->m_QueuedStart = true;
  }
  c->OnEnable();
}

void Scene::Disable(Component* c) {
  if (!c->m_Live) return;
  c->m_Live = false;
  RemoveAllTicks(c);
  c->OnDisable();
}

void Scene::AddTick(Component* c, int tick) {
  if (c->m_TickIndex[tick] >= 0) return;
  TickList& list = m_Ticks[tick];
  c->m_TickIndex[tick] = static_cast<int>(list.items.size());
  list.items.push_back(c);
}

void Scene::RemoveTick(Component* c, int tick) {
  int index = c->m_TickIndex[tick];
  if (index < 0) return;
  TickList& list = m_Ticks[tick];
  // Nulled, not erased: a RunTick in progress reads by index, and the other components'
  // m_TickIndex must keep pointing at their slots.
  list.items[static_cast<size_t>(index)] = nullptr;
  // With 10 entries the fifth hole leaves the list alone, as 10 > 10 is false; the sixth gives 12
  // > 10 and compacts it to 4.
  ++list.holes;
  c->m_TickIndex[tick] = -1;
  // The hole stays until holes are half the list (and after each walk): a scene that hides or
  // destroys thousands of objects while it is built pays for each once, not for the whole list
  // each time. Compacting keeps the order, so what ticks still ticks in the order it was added.
  if (list.walking == 0 && list.holes * 2 > list.items.size()) Compact(list, tick);
}

void Scene::RemoveAllTicks(Component* c) {
  for (int t = 0; t < Component::kTickCount; ++t) RemoveTick(c, t);
}

void Scene::Compact(TickList& list, int tick) {
  if (list.holes == 0) return;
  size_t out = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    // From A, null, B the entry B moves from slot 2 to 1, and its m_TickIndex must follow or
    // RemoveTick would null the wrong slot.
    c->m_TickIndex[tick] = static_cast<int>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.holes = 0;
}

void Scene::RunStarts() {
  // Start may create components that also need starting; they join this pass.
  for (size_t i = 0; i < m_PendingStart.size(); ++i) {
    Component* c = m_PendingStart[i];
    // One disabled while waiting stays listed, and starts in the first pass that finds it live.
    if (!c || c->m_Started || !c->m_Live) continue;
    c->m_Started = true;
    c->m_QueuedStart = false;
    c->Start();
  }
  std::erase_if(m_PendingStart, [](Component* c) { return !c || c->m_Started; });
  m_PendingStartHoles = 0;
}

void Scene::RunTick(int tick) {
  TickList& list = m_Ticks[tick];
  // While this is above 0 RemoveTick does not compact, so the slots below `count` neither move nor
  // vanish.
  ++list.walking;
  // Components added during the walk are appended and first run next frame.
  size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    if (!c || !c->m_Started) continue;
    switch (tick) {
      case Component::kUpdate: c->Update(); break;
      case Component::kFixedUpdate: c->FixedUpdate(); break;
      default: c->LateUpdate(); break;
    }
  }
  if (--list.walking == 0) Compact(list, tick);
}

void Scene::RunFixedUpdate() {
  RunStarts();
  RunTick(Component::kFixedUpdate);
}

void Scene::RunUpdate() {
  RunStarts();
  RunTick(Component::kUpdate);
}

// Runs no starts: a component woken during Update gets no LateUpdate until a later RunFixedUpdate
// or RunUpdate has started it.
void Scene::RunLateUpdate() { RunTick(Component::kLateUpdate); }

void Scene::SetHierarchyActive(GameObject* go, bool active) {
  go->m_ActiveInHierarchy = active;
  // Copies: callbacks may add or remove components and children while we walk. Objects are shown
  // and hidden all through play (messages, hints, panels), so the copies go on kept stacks, each
  // walk (a callback's included) above the one that called it, read by index as the stack grows.
  const std::size_t compFirst = m_ComponentWalk.size();
  // For example, an outer walk holding slots 0 to 2 calls a nested one that uses 3 and 4 and trims
  // back to 3 before returning.
  for (auto& c : go->m_Components) m_ComponentWalk.push_back(c.get());
  const std::size_t compEnd = m_ComponentWalk.size();
  for (std::size_t i = compFirst; i < compEnd; ++i) {
    Component* c = m_ComponentWalk[i];
    if (c->m_DestroyQueued || c == go->m_Transform) continue;
    if (active) {
      // An earlier callback may have hidden the object again; waking the rest would then leave
      // them live on an inactive object.
      if (go->m_ActiveInHierarchy) Wake(c);
    } else {
      Disable(c);
      m_Tasks.StopAll(c);
    }
  }
  m_ComponentWalk.resize(compFirst);
  const std::size_t childFirst = m_ChildWalk.size();
  const std::vector<Transform*>& children = go->m_Transform->children();
  m_ChildWalk.insert(m_ChildWalk.end(), children.begin(), children.end());
  const std::size_t childEnd = m_ChildWalk.size();
  for (std::size_t i = childFirst; i < childEnd; ++i) {
    GameObject* child = m_ChildWalk[i]->gameObject();
    if (!child->m_ActiveSelf) continue;
    if (child->m_ActiveInHierarchy != active) SetHierarchyActive(child, active);
  }
  m_ChildWalk.resize(childFirst);
}

void Scene::Destroy(GameObject* go, float delay) {
  if (!go || !go->IsAlive()) return;
  // The shared handle stays readable after the target is freed, and a delay of 0 still waits for
  // ProcessDestroyQueue.
  m_DestroyQueue.push_back({go, go->handle(), Time::timeAsDouble() + std::max(0.f, delay)});
}

void Scene::Destroy(Component* c, float delay) {
  if (!c || !c->IsAlive()) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroying the transform component is not allowed.", c->gameObject());
    return;
  }
  m_DestroyQueue.push_back({c, c->handle(), Time::timeAsDouble() + std::max(0.f, delay)});
}

void Scene::ProcessDestroyQueue() {
  double now = Time::timeAsDouble();
  // OnDestroy may queue more; those due now are handled in the same pass.
  for (size_t i = 0; i < m_DestroyQueue.size(); ++i) {
    // A copy, because a Destroy called from a hook may grow the queue and move its entries.
    PendingDestroy p = m_DestroyQueue[i];
    // The handle is read before the target is touched: when an object and its own component are
    // both queued, destroying the object frees the component, and this skips its entry.
    if (p.time > now || !p.handle->alive) continue;
    if (auto* go = dynamic_cast<GameObject*>(p.target))
      DestroyNow(go);
    else
      DestroyComponentNow(static_cast<Component*>(p.target));
  }
  std::erase_if(m_DestroyQueue, [&](const PendingDestroy& p) { return !p.handle->alive; });
}

void Scene::DestroyImmediate(GameObject* go) {
  if (go && go->IsAlive()) DestroyNow(go);
}

void Scene::DestroyNow(GameObject* go) {
  if (go->m_DestroyQueued) return;
  go->m_DestroyQueued = true;
  // Hides the whole subtree while it is intact, so its OnDisable calls come before the first
  // OnDestroy in it.
  if (go->m_ActiveInHierarchy) SetHierarchyActive(go, false);
  // A copy, since each child removes itself from this list. Children go first, so they are already
  // freed when this object's OnDestroy hooks run.
  auto children = go->m_Transform->children();
  for (Transform* t : children) DestroyNow(t->gameObject());
  for (auto& c : go->m_Components) {
    Component* comp = c.get();
    if (comp->m_DestroyQueued) continue;
    comp->m_DestroyQueued = true;
    go->ComponentsChanged();
    m_Tasks.StopAll(comp);
    RemoveAllTicks(comp);
    // A component that was never awoken gets no OnDestroy; the Transform is named because Attach
    // marks it as awoken without a call.
    if (comp->m_Awoken && comp != go->m_Transform) comp->OnDestroy();
  }
  if (Transform* parent = go->m_Transform->parent()) {
    parent->RemoveChild(go->m_Transform);
    GameObject::StructureChangedAt(parent->gameObject());
  } else {
    RemoveRoot(go);
  }
  ReleaseObject(go);
}

void Scene::ReleaseObject(GameObject* go) {
  // The handles drop before the memory is freed, so a Ref to the object or its components reads
  // null from here on.
  for (auto& c : go->m_Components) c->MarkDestroyed();
  go->MarkDestroyed();
  if (m_PendingStartHoles > 0) {
    std::erase(m_PendingStart, nullptr);
    m_PendingStartHoles = 0;
  }
  for (auto& c : go->m_Components) Unqueue(c.get());
  size_t index = go->m_StorageIndex;
  std::unique_ptr<GameObject> owned = std::move(m_Objects[index]);
  // The last object fills the gap: with 5 stored, releasing index 1 moves index 4 there. Releasing
  // the last one needs no move, and its slot is already null.
  if (index + 1 != m_Objects.size()) {
    m_Objects[index] = std::move(m_Objects.back());
    m_Objects[index]->m_StorageIndex = index;
  }
  m_Objects.pop_back();
  // `owned` deletes the object and its components here.
}

void Scene::Unqueue(Component* c) {
  if (c->m_QueuedStart)
    for (Component*& pending : m_PendingStart)
      if (pending == c) {
        pending = nullptr;
        ++m_PendingStartHoles;
      }
  // Its place on the waking list is known: a scene being built holds thousands there.
  if (c->m_WakeIndex >= 0) {
    const auto at = static_cast<size_t>(c->m_WakeIndex);
    if (at < m_PendingWake.size() && m_PendingWake[at] == c) m_PendingWake[at] = nullptr;
    c->m_WakeIndex = -1;
  }
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->m_DestroyQueued) return;
  GameObject* go = c->m_GameObject;
  Disable(c);
  c->m_DestroyQueued = true;
  go->ComponentsChanged();
  m_Tasks.StopAll(c);
  RemoveAllTicks(c);
  if (c->m_Awoken) c->OnDestroy();
  c->MarkDestroyed();
  Unqueue(c);
  auto& comps = go->m_Components;
  auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
  if (it != comps.end()) comps.erase(it);
  go->ComponentsChanged();
}

void Scene::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The mark goes on the root because UnloadNonPersistent checks just the roots; the whole tree
  // around `go` is kept with it.
  go->m_Transform->root()->gameObject()->m_Persistent = true;
}

void Scene::UnloadNonPersistent() {
  auto roots = m_Roots;
  for (GameObject* go : roots)
    if (!go->m_Persistent && go->IsAlive()) DestroyNow(go);
  std::erase_if(m_DestroyQueue, [](const PendingDestroy& p) { return !p.handle->alive; });
}

void Scene::AddRoot(GameObject* go, int index) {
  if (index < 0 || index >= static_cast<int>(m_Roots.size()))
    m_Roots.push_back(go);
  else
    m_Roots.insert(m_Roots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) {
  // An object made under a parent is a root for a moment, the last one: no search for it.
  if (!m_Roots.empty() && m_Roots.back() == go) {
    m_Roots.pop_back();
    return;
  }
  std::erase(m_Roots, go);
}

void Scene::Walk(bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
  for (GameObject* root : m_Roots)
    if (!WalkFrom(root, includeInactive, visit)) return;
}

// False stops the whole walk, so a skipped object answers true and its siblings are still visited.
bool Scene::WalkFrom(GameObject* go, bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
  if (go->m_DestroyQueued) return true;
  if (!includeInactive && !go->m_ActiveInHierarchy) return true;
  if (!visit(go)) return false;
  for (Transform* t : go->m_Transform->children())
    if (!WalkFrom(t->gameObject(), includeInactive, visit)) return false;
  return true;
}

GameObject* Scene::Find(std::string_view name) const {
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    std::string_view head = name.substr(0, slash);
    // For "A/B/C" the head A must be an active root and the rest, B/C, is looked up under it;
    // roots sharing the name are tried in turn.
    for (GameObject* root : m_Roots)
      if (root->activeInHierarchy() && root->name() == head)
        if (Transform* t = root->transform()->Find(name.substr(slash + 1)))
          if (t->gameObject()->activeInHierarchy()) return t->gameObject();
    return nullptr;
  }
  GameObject* found = nullptr;
  Walk(false, [&](GameObject* go) {
    if (go->name() == name) found = go;
    return found == nullptr;
  });
  return found;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  Walk(false, [&](GameObject* go) {
    if (go->CompareTag(tag)) found = go;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  Walk(false, [&](GameObject* go) {
    if (go->CompareTag(tag)) out.push_back(go);
    return true;
  });
  return out;
}

namespace {
template <class F>
void ForEachLive(const std::vector<std::unique_ptr<GameObject>>& objects, F f) {
  // Gathered first, since a hook may create or destroy objects. One destroyed by an earlier hook
  // reads null and is skipped; one merely disabled is still called.
  std::vector<Ref<Component>> live;
  for (auto& go : objects)
    for (auto& c : go->components())
      if (c->isActiveAndEnabled()) live.emplace_back(c.get());
  for (auto& r : live)
    if (Component* c = r.get()) f(c);
}
}  // namespace

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachLive(m_Objects, [&](Component* c) { c->OnApplicationPause(paused); });
}
void Scene::BroadcastApplicationFocus(bool focused) {
  ForEachLive(m_Objects, [&](Component* c) { c->OnApplicationFocus(focused); });
}
void Scene::BroadcastApplicationQuit() {
  ForEachLive(m_Objects, [&](Component* c) { c->OnApplicationQuit(); });
}

// ---- shorthands ----

GameObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
  return Scene::Current()->Instantiate(tmpl, position, rotation, parent);
}
void Destroy(GameObject* go, float delay) {
  // Uses the object's own scene, which need not be the current one.
  if (go) go->scene()->Destroy(go, delay);
}
void Destroy(Component* c, float delay) {
  if (c) c->scene()->Destroy(c, delay);
}

}  // namespace Thornvale
