#pragma once
// Queries and global settings of the physics world of the running engine. With no world yet
// (no collider was ever enabled) every query finds nothing.
#include <cstdint>
#include <vector>

#include "platform/math/geometry.h"
#include "platform/math/quaternion.h"
#include "platform/physics/layers.h"

namespace Thornvale {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  int triangleIndex = -1;  // for triangle meshes, else -1
  // A sphere cast that starts inside a collider reports it at distance 0 with this set; its
  // point is the nearest contact and its normal faces against the cast.
  bool startedInside = false;

  Transform* transform() const;
  GameObject* gameObject() const;
};

class Physics {
 public:
  static constexpr float kInfinity = 1e30f;
  static constexpr std::uint32_t AllLayers = LayerMask::kAllLayers;
  static constexpr std::uint32_t DefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
  static constexpr int IgnoreRaycastLayer = LayerMask::IgnoreRaycast;

  static Vector3 gravity();
  static void SetGravity(Vector3 g);
  // Used by queries asked with UseGlobal; on by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      LayerMask mask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = DefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, nearest first (one hit per collider). Clears `out`.
  static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out,
                        float maxDistance = kInfinity, LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                            LayerMask mask = DefaultRaycastLayers,
                                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Sweeps a sphere; colliders overlapping the start sphere are reported too (see RaycastHit).
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask mask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& out,
                           float maxDistance = kInfinity, LayerMask mask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance = kInfinity,
                                               LayerMask mask = DefaultRaycastLayers,
                                               QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // Colliders touching the volume. Clear `out` first.
  static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out,
                           LayerMask mask = AllLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = AllLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& out,
                        Quaternion orientation = {}, LayerMask mask = AllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = {},
                                           LayerMask mask = AllLayers,
                                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(Vector3 center, float radius, LayerMask mask = DefaultRaycastLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  // The two colliders pass through each other (and report nothing) until restored.
  static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider* a, const Collider* b);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Makes moved Transforms visible to queries at once (queries do this themselves).
  static void SyncTransforms();
};

}  // namespace Thornvale
