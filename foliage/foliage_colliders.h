#pragma once
// Real colliders for the trees near one watched transform (the player's camera): a collider-only
// copy of each collision-enabled tree type's template, pooled, placed on every tree within reach
// whenever the watched transform has moved far enough. Each placed copy names its tree.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foliage/foliage_data_runtime.h"
#include "foliage/foliage_type.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Transform;

struct FoliageCollisionSettings {
  Ref<Transform> m_WatchedTransform;  // the main camera's when not set at start
  float m_CollisionDistance = 7.f;
  float m_CollisionRefreshDistance = 5.f;
  std::string m_UsedLayer = "Default";
};

// On each placed copy: which tree it stands for.
class FoliageColliderData final : public Component {
 public:
  std::int32_t m_FoliageType = 0;
  FoliageInstance m_FoliageInstance;
};

// A pool of inactive copies of one prototype, grown in steps of `m_ExpansionSize`.
class CollisionCache {
 public:
  explicit CollisionCache(TemplateRef prototype, Transform* owner = nullptr, int expansion = 3);

  GameObject* RetrieveInstance();
  void RecycleInstance(GameObject* instance);
  void Reset();

  int activeCount() const { return static_cast<int>(m_ActiveInstances.size()); }
  int inactiveCount() const { return static_cast<int>(m_InactiveInstances.size()); }

  Ref<Transform> m_CacheInstanceOwner;
  TemplateRef m_CachePrototype;
  std::vector<Ref<GameObject>> m_ActiveInstances;
  std::vector<Ref<GameObject>> m_InactiveInstances;
  int m_ExpansionSize = 3;
};

class FoliageColliders : public Component {
 public:
  FoliageCollisionSettings m_Settings;
  // Told of every copy it places, after its tree is recorded on it (the game makes trees
  // choppable here); nothing by default.
  std::function<void(GameObject& copy, FoliageColliderData& data)> m_OnColliderPlaced;

  void InitCollider(FoliageDataRuntime* dataToRender, const std::vector<std::shared_ptr<FoliageType>>& foliageTypes);
  GameObject* GetColliderForPrototype(std::int32_t hash);

  int issuedActiveColliders() const { return m_DataIssuedActiveColliders; }
  // The pool of a type; null for a type without collider or not yet seen.
  CollisionCache* cacheOf(std::int32_t hash);
  Transform* holder() const { return m_ColliderHolder ? m_ColliderHolder->transform() : nullptr; }
  // Places again at the next frame, wherever the watched transform is.
  void RequestRefresh() { m_ForceRefresh = true; }

  void Start() override;
  void Update() override;

  static constexpr const char* kHolderName = "FoliageSystemColliderHolder";

 private:
  void ProcessCell(FoliageCellDataRuntime& cell, float d2max);

  Vector3 m_LastPosition;
  Ref<GameObject> m_ColliderHolder;
  FoliageDataRuntime* m_FoliageData = nullptr;
  std::unordered_map<std::int32_t, FoliageType*> m_FoliageTypes;
  std::unordered_map<std::int32_t, std::optional<CollisionCache>> m_Cache;
  int m_DataIssuedActiveColliders = 0;
  Vector3 m_CameraPosTemp;
  FoliageCell currentCell;
  int m_Layer = 0;
  bool m_ForceRefresh = false;
};

}  // namespace Thornvale
