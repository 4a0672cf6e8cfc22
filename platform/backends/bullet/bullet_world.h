#pragma once
// Internal to the Bullet backend: the world and the records that tie components to Bullet
// objects. Every btCollisionObject's user pointer is its ColliderNative (user index kStandalone)
// or BodyNative (kCompound, whose children are colliders by child index).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"

namespace Thornvale {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(Vector3 p, Quaternion q) { return btTransform(ToBt(q), ToBt(p)); }

enum : int { kStandalone = 1, kCompound = 2 };

struct BodyNative;

struct ColliderNative {
  Collider* owner = nullptr;
  Ref<Collider> ref;
  std::unique_ptr<btCollisionShape> shape;
  // Storage some shapes point into.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::vector<float> heights;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  btTransform offset = btTransform::getIdentity();  // shape pose relative to the owner's Transform
  Vector3 scale = Vector3::one();
  // Standalone: its own collision object. In a body: the body and the child slot.
  std::unique_ptr<btCollisionObject> object;
  BodyNative* body = nullptr;
  int child = -1;
  int listIndex = -1;  // in the world's standalone list
  std::uint64_t stamp = 0;
  bool kinematic = false;  // standalone that moves (controller, trigger or mesh on a body)
};

struct BodyNative {
  Rigidbody* owner = nullptr;
  Ref<Rigidbody> ref;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderNative*> children;
  int listIndex = -1;
  bool inWorld = false;
  std::uint64_t stamp = 0;
  Vector3 velocityBeforeStep;  // what contacts report as the speed of impact
};

struct PairKey {
  std::uint64_t a, b;
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const PairKey&) const = default;
};

struct PairState {
  Ref<Collider> a, b;
  bool trigger = false;
  bool solid = false;  // reported as a collision (a dynamic body is involved)
  std::vector<ContactPoint> contacts;  // seen from a
  Vector3 relativeVelocity;            // b's velocity minus a's
  Vector3 impulse;
};

class FilteringDispatcher : public btCollisionDispatcher {
 public:
  FilteringDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl* world)
      : btCollisionDispatcher(config), m_World(world) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  PhysicsWorld::Impl* m_World;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Bullet's pools of contact manifolds and collision algorithms are laid out (every element
  // touched) when the world is made: 4096 of each by default, a few megabytes and a couple of
  // milliseconds of every start. Every replay of the gameplay scene (raids, falling towers, the
  // building yard) peaks at ten touching pairs, so 256 leaves room twenty-five times over; past
  // the pool Bullet takes more from the heap.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  FilteringDispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<ColliderNative*> standalone;
  std::vector<BodyNative*> bodies;
  std::vector<Ref<Collider>> dirtyColliders;
  std::vector<Ref<Rigidbody>> dirtyBodies;
  std::set<std::pair<std::uint64_t, std::uint64_t>> ignoredPairs;
  // The touching pairs of the last step and of this one, sorted by key. Only the first `count`
  // slots are in use; the rest keep their contact storage so a steady step allocates nothing.
  struct PairSlot {
    PairKey key;
    PairState state;
  };
  struct PairList {
    std::vector<PairSlot> slots;
    size_t count = 0;
    PairState& FindOrAdd(PairKey key);
    void Reserve(size_t n);                    // slots (with room for their contacts) for n pairs
    const PairState* Find(PairKey key) const;  // binary search: sorted lists only
    void Sort();
  };
  // The gameplay scene touches 8 pairs at once, and 28 with thirty creatures about the player.
  static constexpr size_t kPairRoom = 64;
  PairList pairs, pairsNow;
  std::vector<const PairState*> entered, stayed, exited;
  int colliderCount = 0;
  // Transform::changes() when the poses were last brought over; nothing moved while it matches.
  std::uint64_t syncedChanges = ~0ull;
  std::int64_t lastPoseFrame = -1;

  // Registration, called by the components.
  void MarkDirty(Collider* c);
  void MarkDirty(Rigidbody* rb);
  void Remove(Collider* c);
  void Remove(Rigidbody* rb);
  void ApplyBodySettings(BodyNative* b);

  // Bring Bullet up to date with the scene: structural changes, then moved Transforms.
  void Sync();
  void Step(float dt);
  void WriteBack();
  void ReportContacts();

  bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;
  static bool LayersCollide(int a, int b) { return (settings.layerMatrix[a] & (1u << b)) != 0; }
  bool IsIgnored(const Collider* a, const Collider* b) const;

  // Helpers shared with queries and the controller.
  static Collider* Resolve(const btCollisionObject* o, int childIndex);
  static int LayerOf(const btCollisionObject* o);
  static bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
  }
  static std::uint64_t PoseStamp(const Transform* t);
  static btTransform PoseOf(const Transform* t) { return ToBt(t->position(), t->rotation()); }

  // Process-wide, so they may be set before any world exists.
  struct Settings {
    Settings() {
      for (auto& row : layerMatrix) row = LayerMask::kAllLayers;
    }
    std::uint32_t layerMatrix[LayerMask::kLayerCount];
    bool queriesHitTriggers = true;
    Vector3 gravity{0, -9.81f, 0};
  };
  static inline Settings settings;

 private:
  void Create(Collider* c);
  void Create(Rigidbody* rb);
  bool BuildShape(Collider* c, ColliderNative& n);
  void AddStandalone(ColliderNative* n, Rigidbody* body);
  void AddChild(BodyNative* b, ColliderNative* n);
  void RemoveChild(ColliderNative* n);
  void UpdateMass(BodyNative* b);
  void SyncPoses();
  void Deliver(const PairState& p, int phase);  // 0 enter, 1 stay, 2 exit
};

PhysicsWorld::Impl* CurrentImpl();       // null without a world
PhysicsWorld::Impl& EnsureImpl();
Rigidbody* FindBodyFor(const Collider* c);  // the enabled body this collider moves with

}  // namespace Thornvale
