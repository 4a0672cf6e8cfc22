/*
 * Keeps collider copies on the trees around the watched transform. A move beyond the refresh
 * distance, or a requested refresh, makes Update take back the copies from every pool and run
 * ProcessCell on the 27 cells around the new position. Each enabled tree in reach then asks
 * GetColliderForPrototype for a copy, which builds the type's pool on first use. Start must run
 * before the first such request, because the pools hang under the holder it creates.
 */
#include "foliage/foliage_colliders.h"

#include "foliage/foliage_cell.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/lod_group.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace Thornvale {

namespace {

// Takes everything off a built copy that is not a collider: the level-of-detail group, the
// direct children without a collider of their own, every other component. This runs while the
// copy is being built, so nothing is freed at once: what goes is switched off or hidden now and
// destroyed at the end of the frame.
void StripToColliders(GameObject& root) {
  Scene* scene = root.scene();
  if (!scene) return;
  if (auto* group = root.GetComponent<LODGroup>()) {
    group->SetEnabled(false);
    scene->Destroy(group);
  }
  // Only the direct child itself is tested: one whose sole collider sits on a grandchild is hidden
  // and destroyed together with it.
  for (int i = root.childCount() - 1; i >= 0; --i) {
    GameObject* child = root.childAt(i);
    if (child && !child->GetComponent<Collider>()) {
      child->SetActive(false);
      scene->Destroy(child);
    }
  }
  // An explicit stack visits the root and everything below it, so components inside the kept
  // children are stripped as well.
  std::vector<GameObject*> walk{&root};
  while (!walk.empty()) {
    GameObject* go = walk.back();
    walk.pop_back();
    for (const auto& c : go->components()) {
      Component* comp = c.get();
      if (dynamic_cast<Collider*>(comp) || dynamic_cast<Transform*>(comp)) continue;
      comp->SetEnabled(false);
      scene->Destroy(comp);
    }
    for (int i = 0; i < go->childCount(); ++i)
      if (GameObject* child = go->childAt(i)) walk.push_back(child);
  }
}

}  // namespace

CollisionCache::CollisionCache(TemplateRef prototype, Transform* owner, int expansion)
    : m_CacheInstanceOwner(owner), m_CachePrototype(std::move(prototype)), m_ExpansionSize(expansion) {}

// Hands out the longest-waiting inactive copy and grows the pool only when none is left. With an
// expansion of 3, the first call builds three copies and leaves two waiting; the fourth call in a
// row builds three more. Returns null when the pool is empty and cannot grow.
GameObject* CollisionCache::RetrieveInstance() {
  EraseDestroyed(m_InactiveInstances);
  if (m_InactiveInstances.empty() && m_ExpansionSize > 0 && m_CachePrototype) {
    Scene* scene = Scene::Current();
    if (m_CacheInstanceOwner) scene = m_CacheInstanceOwner->gameObject()->scene();
    if (!scene) return nullptr;
    for (int i = 0; i < m_ExpansionSize; ++i) {
      GameObject* copy = scene->Instantiate(*m_CachePrototype, m_CacheInstanceOwner.get());
      copy->SetActive(false);
      m_InactiveInstances.emplace_back(copy);
    }
  }
  if (m_InactiveInstances.empty()) return nullptr;
  GameObject* go = m_InactiveInstances.front().get();
  m_InactiveInstances.erase(m_InactiveInstances.begin());
  m_ActiveInstances.emplace_back(go);
  go->SetActive(true);
  return go;
}

// Moves one copy back to the waiting list. An object that is not among the active copies is left
// untouched.
void CollisionCache::RecycleInstance(GameObject* instance) {
  for (auto it = m_ActiveInstances.begin(); it != m_ActiveInstances.end(); ++it)
    if (it->get() == instance) {
      m_ActiveInstances.erase(it);
      instance->SetActive(false);
      m_InactiveInstances.emplace_back(instance);
      return;
    }
}

// Takes back every active copy at once. References whose object is gone are dropped here instead
// of returning to the waiting list.
void CollisionCache::Reset() {
  for (const Ref<GameObject>& go : m_ActiveInstances)
    if (go) {
      go->SetActive(false);
      m_InactiveInstances.push_back(go);
    }
  m_ActiveInstances.clear();
}

void FoliageColliders::InitCollider(FoliageDataRuntime* dataToRender,
                                    const std::vector<std::shared_ptr<FoliageType>>& foliageTypes) {
  // The data and the types are held as raw pointers, so both must outlive their use here. Of two
  // types with the same hash, the later one wins.
  m_FoliageData = dataToRender;
  m_FoliageTypes.clear();
  for (const auto& type : foliageTypes)
    if (type) m_FoliageTypes[type->m_Hash] = type.get();
}

CollisionCache* FoliageColliders::cacheOf(std::int32_t hash) {
  auto it = m_Cache.find(hash);
  // An entry without a value marks a type already found to have no usable collider; it reads as
  // null, just like a type not yet asked for.
  return it != m_Cache.end() && it->second ? &*it->second : nullptr;
}

void FoliageColliders::Start() {
  if (!m_Settings.m_WatchedTransform)
    if (Camera* main = Camera::main()) m_Settings.m_WatchedTransform = main->transform();
  // Taking the current position as the last one means the first placement waits for a move beyond
  // the refresh distance or for RequestRefresh.
  if (m_Settings.m_WatchedTransform) m_LastPosition = m_Settings.m_WatchedTransform->position();
  GameObject* holder = scene()->CreateGameObject(kHolderName);
  holder->transform()->SetPosition(Vector3{});
  m_ColliderHolder = holder;
}

void FoliageColliders::Update() {
  Transform* watched = m_Settings.m_WatchedTransform.get();
  if (!watched) return;
  m_CameraPosTemp = watched->position();
  const float refresh = m_Settings.m_CollisionRefreshDistance;
  // Squared lengths avoid a root: with a refresh distance of 5, a move of exactly 5 (25 <= 25)
  // does nothing yet.
  if (!m_ForceRefresh && (m_LastPosition - m_CameraPosTemp).sqrMagnitude() <= refresh * refresh) return;
  m_ForceRefresh = false;
  m_LastPosition = m_CameraPosTemp;
  // A negative result for the layer name becomes layer 0.
  m_Layer = std::max(0, LayerMask::NameToLayer(m_Settings.m_UsedLayer));
  m_DataIssuedActiveColliders = 0;
  // All pools are emptied before placing, so a tree that stays in reach simply gets a copy again
  // and no tree ends up with two.
  for (auto& [hash, cache] : m_Cache)
    if (cache) cache->Reset();
  if (!m_FoliageData) return;
  currentCell = FoliageCell(m_LastPosition, false);
  const float d2max = m_Settings.m_CollisionDistance * m_Settings.m_CollisionDistance;
  // One neighbour in each direction reaches at least a full cell edge of 100 from any point, which
  // covers collision distances up to 100.
  FoliageCell::IterateNeighboring(currentCell, 1, [&](std::int32_t hash) {
    auto it = m_FoliageData->m_FoliageData.find(hash);
    if (it == m_FoliageData->m_FoliageData.end()) return;
    if (it->second.m_Bounds.SqrDistance(m_LastPosition) <= d2max) ProcessCell(it->second, d2max);
  });
}

void FoliageColliders::ProcessCell(FoliageCellDataRuntime& cell, float d2max) {
  for (auto& pair : cell.m_TypeHashLocationsRuntime) {
    auto type = m_FoliageTypes.find(pair.Key);
    if (type == m_FoliageTypes.end() || !type->second->m_EnableCollision) continue;
    for (const FoliageInstance& instance : pair.Value.m_EditTime) {
      if ((instance.m_Position - m_LastPosition).sqrMagnitude() > d2max) continue;
      GameObject* copy = GetColliderForPrototype(pair.Key);
      if (!copy) continue;
      copy->SetLayerRecursively(m_Layer);
      auto* data = copy->GetComponent<FoliageColliderData>();
      if (!data) data = copy->AddComponent<FoliageColliderData>();
      // The tree is recorded and the transform set before the callback runs, so the callback sees
      // a finished copy.
      data->m_FoliageType = pair.Key;
      data->m_FoliageInstance = instance;
      copy->transform()->SetPositionAndRotation(instance.m_Position, instance.m_Rotation);
      copy->transform()->SetLocalScale(instance.m_Scale);
      ++m_DataIssuedActiveColliders;
      if (m_OnColliderPlaced) m_OnColliderPlaced(*copy, *data);
    }
  }
}

GameObject* FoliageColliders::GetColliderForPrototype(std::int32_t hash) {
  auto type = m_FoliageTypes.find(hash);
  if (type == m_FoliageTypes.end() || !type->second->m_EnableCollision) return nullptr;
  if (auto it = m_Cache.find(hash); it != m_Cache.end()) return it->second ? it->second->RetrieveInstance() : nullptr;
  const TemplateRef& prefab = type->second->m_Prefab;
  if (!prefab || !m_ColliderHolder) {
    // Storing the empty entry stops later requests from trying again for every tree of the type.
    m_Cache[hash] = std::nullopt;
    return nullptr;
  }
  const std::string name = "ColliderPrototype_" + prefab->name();
  TemplateRef colliderOnly = MakeTemplate(name, [prefab](GameObject& root) {
    prefab->Build(root);
    StripToColliders(root);
  });
  // This first instance only serves to find out whether any collider survives the stripping. The
  // pool makes its own copies from the template.
  GameObject* prototype = scene()->Instantiate(*colliderOnly, m_ColliderHolder->transform());
  prototype->SetName(name);
  const bool hasCollider = !prototype->GetComponentsInChildren<Collider>(true).empty();
  prototype->SetActive(false);
  if (!hasCollider) {
    scene()->Destroy(prototype);
    m_Cache[hash] = std::nullopt;
    return nullptr;
  }
  auto& cache = m_Cache[hash];
  cache.emplace(colliderOnly, m_ColliderHolder->transform(), 3);
  return cache->RetrieveInstance();
}

}  // namespace Thornvale
