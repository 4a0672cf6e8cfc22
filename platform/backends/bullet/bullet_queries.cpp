// The Physics facade: queries and settings against the running world.
#include <algorithm>
#include <cmath>

#include "platform/backends/bullet/bullet_world.h"
#include "platform/scene/transform.h"

namespace Thornvale {

namespace {
using Impl = PhysicsWorld::Impl;
constexpr float kLongest = 10000.f;  // Bullet loses precision on longer queries

// Every query starts here, so components queued and Transforms moved since the last step are
// already in Bullet. Returns null when there is no world, and does not create one.
Impl* Ready() {
  Impl* w = CurrentImpl();
  if (w) w->Sync();
  return w;
}

bool WantTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && Impl::settings.queriesHitTriggers);
}

bool Accepts(const Collider* c, LayerMask mask, bool triggers) {
  return c && mask.Contains(c->gameObject()->layer()) && (triggers || !c->isTrigger());
}

// For a compound, Bullet puts the child's index in the triangle field. The -1 given otherwise
// makes Resolve fall back to a body's single child, and a standalone object ignores it.
int ChildIndex(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
  return o->getUserIndex() == kCompound && info ? info->m_triangleIndex : -1;
}

// The same field may hold a compound's child index, so it is passed on as a triangle only for a
// non-convex mesh.
int TriangleIndex(const Collider* c, const btCollisionWorld::LocalShapeInfo* info) {
  auto* mesh = dynamic_cast<const MeshCollider*>(c);
  return mesh && !mesh->convex() && info ? info->m_triangleIndex : -1;
}

// Keeps the nearest hit per collider.
void KeepNearest(std::vector<RaycastHit>& hits, const RaycastHit& h) {
  // A ray can cross several triangles of one mesh, and Bullet reports each of them. A hit at 7 is
  // replaced by a later one at 4 on the same collider, and one at 9 is dropped.
  for (auto& e : hits)
    if (e.collider == h.collider) {
      if (h.distance < e.distance) e = h;
      return;
    }
  hits.push_back(h);
}

// Stable, nearest first. A query finds a few hits; an insertion sort needs none of the buffer
// std::stable_sort would allocate on every ray.
void SortByDistance(std::vector<RaycastHit>& hits) {
  // The strict comparison keeps equal distances in their order of arrival: 5, 2, 2 becomes 2, 2, 5
  // with the two 2s not exchanged.
  for (std::size_t i = 1; i < hits.size(); ++i)
    for (std::size_t j = i; j > 0 && hits[j].distance < hits[j - 1].distance; --j) std::swap(hits[j], hits[j - 1]);
}

// Gathers ray hits in one of two ways: with nearestOnly the list holds a single hit and the ray is
// shortened to it, otherwise it holds the nearest hit on each collider.
struct RayCollector : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool triggers;
  bool nearestOnly;
  Vector3 origin, direction;
  float length;
  std::vector<RaycastHit>* hits;

  // Only triggers are dropped this early. Layers wait for addSingleResult, because the children of
  // one body may sit on different layers.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return triggers || !Impl::IsTriggerObject(o);
  }
  // The returned fraction tells Bullet how much of the ray is still of interest. Returning the old
  // value for a refused collider lets the ray go on to whatever lies behind it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    Collider* c = Impl::Resolve(o, ChildIndex(o, r.m_localShapeInfo));
    if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    // The fraction runs from 0 to 1 along the cast, so 0.25 of a length of 40 is a distance of 10.
    h.distance = r.m_hitFraction * length;
    h.point = origin + direction * h.distance;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = FromBt(n).normalized();
    h.triangleIndex = TriangleIndex(c, r.m_localShapeInfo);
    if (nearestOnly) {
      hits->clear();
      hits->push_back(h);
      // Bullet passes over anything beyond this fraction from now on, so a later result is a
      // nearer one and may replace the list.
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = o;
      return r.m_hitFraction;
    }
    KeepNearest(*hits, h);
    m_collisionObject = o;
    // The fraction stays where it was, so colliders farther along are still reported.
    return m_closestHitFraction;
  }
};

int CastRay(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggerInteraction q,
        bool nearestOnly, std::vector<RaycastHit>& out) {
  // Cleared before the early return, so a refused query does not leave the caller with old hits.
  out.clear();
  Impl* w = Ready();
  Vector3 dir = direction.normalized();
  float len = std::min(maxDistance, kLongest);
  // Written as a negated test so that a NaN length is refused along with zero and negative ones.
  if (!w || dir.sqrMagnitude() == 0 || !(len > 0)) return 0;
  RayCollector cb;
  cb.mask = mask;
  cb.triggers = WantTriggers(q);
  cb.nearestOnly = nearestOnly;
  cb.origin = origin;
  cb.direction = dir;
  cb.length = len;
  cb.hits = &out;
  w->world.rayTest(ToBt(origin), ToBt(origin + dir * len), cb);
  SortByDistance(out);
  return static_cast<int>(out.size());
}

// Collects the colliders a probe shape touches, each once, with the deepest contact point. The
// found and depth lists run in parallel, so an entry added to one needs its partner in the other.
struct ContactCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  LayerMask mask;
  bool triggers;
  std::vector<std::pair<Collider*, Vector3>> found;  // collider, deepest contact point on it
  std::vector<float> depth;

  // The lists borrow the thread's kept buffers, so a query allocates nothing once they have grown.
  struct Buffers {
    std::vector<std::pair<Collider*, Vector3>> found;
    std::vector<float> depth;
  };
  static Buffers& Kept() {
    thread_local Buffers kept;
    return kept;
  }
  // Takes the kept buffers by swapping, which leaves empty ones behind; a second collector alive
  // on the same thread then works with lists of its own instead of sharing these.
  ContactCollector() {
    found.swap(Kept().found);
    depth.swap(Kept().depth);
    found.clear();
    depth.clear();
  }
  ~ContactCollector() override {
    found.clear();
    depth.clear();
    Kept().found.swap(found);
    Kept().depth.swap(depth);
  }
  ContactCollector(const ContactCollector&) = delete;
  ContactCollector& operator=(const ContactCollector&) = delete;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || (!triggers && Impl::IsTriggerObject(o))) return false;
    // A lone collider on a layer the mask leaves out is dropped before the narrow phase: a wide
    // sphere looking for the player must not test every triangle of the terrain under it. (A
    // body's children may sit on different layers; they are filtered per contact below.)
    if (o->getUserIndex() == kStandalone && !mask.Contains(Impl::LayerOf(o))) return false;
    return true;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet may pass the probe as either object, so the side is worked out before the other
    // collider and the point on it are read.
    bool selfIs0 = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
    const btCollisionObject* o = other->getCollisionObject();
    Collider* c = Impl::Resolve(o, o->getUserIndex() == kCompound ? other->m_index : -1);
    if (!Accepts(c, mask, triggers)) return 0;
    Vector3 p = FromBt(selfIs0 ? cp.m_positionWorldOnB : cp.m_positionWorldOnA);
    for (size_t i = 0; i < found.size(); ++i)
      if (found[i].first == c) {
        // Penetration is a negative distance, so smaller means deeper: -0.3 replaces -0.1.
        if (cp.getDistance() < depth[i]) {
          depth[i] = cp.getDistance();
          found[i].second = p;
        }
        return 0;
      }
    found.emplace_back(c, p);
    depth.push_back(cp.getDistance());
    return 0;
  }
};

// Tests a shape without adding it to the world. The shape is only borrowed for the call, and with
// no world the collector simply stays empty.
void Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask, QueryTriggerInteraction q,
             ContactCollector& cb) {
  Impl* w = Ready();
  if (!w) return;
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  cb.self = &probe;
  cb.mask = mask;
  cb.triggers = WantTriggers(q);
  w->world.contactTest(&probe, cb);
}

// Gathers sweep hits as the all-hits ray does, but leaves out the colliders in skip, which Sweep
// has already reported as touched at the start. That list must outlive the sweep.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  LayerMask mask;
  bool triggers;
  float length;
  std::vector<RaycastHit>* hits;
  const std::vector<std::pair<Collider*, Vector3>>* skip;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return triggers || !Impl::IsTriggerObject(o);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    Collider* c = Impl::Resolve(o, ChildIndex(o, r.m_localShapeInfo));
    if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
    for (auto& s : *skip)
      if (s.first == c) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.distance = r.m_hitFraction * length;
    // For a sweep Bullet gives this point in world space in spite of its name, so it is not
    // transformed.
    h.point = FromBt(r.m_hitPointLocal);
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = FromBt(n).normalized();
    h.triangleIndex = TriangleIndex(c, r.m_localShapeInfo);
    KeepNearest(*hits, h);
    return m_closestHitFraction;
  }
};

// Works in two stages: an overlap test where the sphere starts, then the sweep itself for
// colliders not touched there.
int Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance, LayerMask mask,
          QueryTriggerInteraction q, std::vector<RaycastHit>& out) {
  out.clear();
  Impl* w = Ready();
  Vector3 dir = direction.normalized();
  float len = std::min(maxDistance, kLongest);
  // A length of zero is let through: the overlap stage still answers it and the sweep is left out.
  if (!w || !(radius > 0) || dir.sqrMagnitude() == 0 || len < 0) return 0;
  btSphereShape sphere(radius);
  // What the sphere already touches where it starts.
  ContactCollector start;
  Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), mask, q, start);
  for (auto& [c, p] : start.found) {
    RaycastHit h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = p;
    // An overlap has no surface that was hit first, so the normal is set straight against the
    // direction of travel.
    h.normal = -dir;
    h.distance = 0;
    h.startedInside = true;
    out.push_back(h);
  }
  if (len > 0) {
    SweepCollector cb;
    cb.mask = mask;
    cb.triggers = WantTriggers(q);
    cb.length = len;
    cb.hits = &out;
    cb.skip = &start.found;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
    w->world.convexSweepTest(&sphere, from, to, cb);
  }
  // Starting overlaps have distance 0, so they sort to the front and a single SphereCast returns
  // one of them if there is any.
  SortByDistance(out);
  return static_cast<int>(out.size());
}

int CollectColliders(ContactCollector& cb, std::vector<Collider*>& out) {
  out.clear();
  for (auto& f : cb.found) out.push_back(f.first);
  return static_cast<int>(out.size());
}
}  // namespace

Vector3 Physics::gravity() { return Impl::settings.gravity; }
// Only stored here. The next Step notices the difference and passes it to Bullet, so gravity can
// be set before a world exists.
void Physics::SetGravity(Vector3 g) { Impl::settings.gravity = g; }
bool Physics::queriesHitTriggers() { return Impl::settings.queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { Impl::settings.queriesHitTriggers = hit; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, q);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction q) {
  // Kept between calls so a ray does not allocate once the list has grown; hit is left untouched
  // on a miss.
  thread_local std::vector<RaycastHit> hits;
  if (CastRay(origin, direction, maxDistance, mask, q, true, hits) == 0) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, q);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& out, float maxDistance,
                        LayerMask mask, QueryTriggerInteraction q) {
  return CastRay(origin, direction, maxDistance, mask, q, false, out);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  RaycastAll(origin, direction, out, maxDistance, mask, q);
  return out;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction q) {
  thread_local std::vector<RaycastHit> hits;
  if (Sweep(origin, radius, direction, maxDistance, mask, q, hits) == 0) return false;
  hit = hits.front();
  return true;
}

int Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::vector<RaycastHit>& out,
                           float maxDistance, LayerMask mask, QueryTriggerInteraction q) {
  return Sweep(origin, radius, direction, maxDistance, mask, q, out);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               LayerMask mask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  Sweep(origin, radius, direction, maxDistance, mask, q, out);
  return out;
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                           QueryTriggerInteraction q) {
  out.clear();
  if (!(radius > 0)) return 0;
  btSphereShape sphere(radius);
  ContactCollector cb;
  Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask, q, cb);
  return CollectColliders(cb, out);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask, q);
  return out;
}

int Physics::OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& out, Quaternion orientation,
                        LayerMask mask, QueryTriggerInteraction q) {
  out.clear();
  Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
  if (h.x <= 0 && h.y <= 0 && h.z <= 0) return 0;
  // A flat box gets a little thickness: half extents (2, 0, 2) become (2, 0.0001, 2). Signs were
  // dropped above, and a box with no size on any axis has already returned.
  btBoxShape box(btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)));
  ContactCollector cb;
  Overlap(box, ToBt(center, orientation.normalized()), mask, q, cb);
  return CollectColliders(cb, out);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, LayerMask mask,
                                           QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapBox(center, halfExtents, out, orientation, mask, q);
  return out;
}

bool Physics::CheckSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q) {
  thread_local std::vector<Collider*> found;
  return OverlapSphere(center, radius, found, mask, q) > 0;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  auto x = a->instanceId(), y = b->instanceId();
  // The smaller id comes first, so (7, 3) and (3, 7) make one key, as in IsIgnored.
  auto key = std::make_pair(std::min(x, y), std::max(x, y));
  Impl& w = EnsureImpl();
  if (ignore) w.ignoredPairs.insert(key);
  else w.ignoredPairs.erase(key);
  // Drop contacts the two already have, so the solver forgets them at once.
  w.Sync();
  // Runs after Sync, so both colliders have their current records. A collider inside a body has no
  // object of its own, so the whole body's cached contacts are dropped; those with other bodies
  // are worked out again.
  for (Collider* c : {a, b}) {
    ColliderNative* n = c->native();
    btCollisionObject* o = !n ? nullptr : n->object ? n->object.get() : n->body ? n->body->body.get() : nullptr;
    if (o && o->getBroadphaseHandle())
      w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &w.dispatcher);
  }
}

// Asking does not create a world: with none, nothing is ignored.
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  Impl* w = CurrentImpl();
  return w && w->IsIgnored(a, b);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  // Each layer has a row of 32 bits, and a pair is written in both rows to keep the table
  // symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  auto& m = Impl::settings.layerMatrix;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return !Impl::LayersCollide(a, b);
}

void Physics::SyncTransforms() { Ready(); }

}  // namespace Thornvale
