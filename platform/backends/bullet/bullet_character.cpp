// The character controller's move: sweep the capsule up (step), across (slide) and down.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/backends/bullet/bullet_world.h"
#include "platform/math/mathf.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
using Impl = PhysicsWorld::Impl;
constexpr float kGap = 0.01f;  // distance the capsule keeps from what it touches

struct SweepHit {
  bool hit = false;
  float travel = 0;  // distance moved along the motion
  Vector3 point, normal;
  Collider* collider = nullptr;
};

// A few items kept inline (a move touches a handful of colliders), more on the heap: a move
// allocates nothing in the usual case.
template <class T, size_t N>
class SmallList {
 public:
  void push_back(const T& v) {
    if (m_Count < N)
      m_Inline[m_Count++] = v;
    else
      m_More.push_back(v);
  }
  // The inline slots fill first, so a zero count means the heap part is empty too.
  bool empty() const { return m_Count == 0; }
  bool contains(const T& v) const {
    return std::find(m_Inline.begin(), m_Inline.begin() + m_Count, v) != m_Inline.begin() + m_Count ||
           std::find(m_More.begin(), m_More.end(), v) != m_More.end();
  }
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < m_Count; ++i) f(m_Inline[i]);
    for (const T& v : m_More) f(v);
  }

 private:
  std::array<T, N> m_Inline{};
  size_t m_Count = 0;
  std::vector<T> m_More;
};

// Decides for both sweeps and overlap tests what the capsule can touch. Triggers, the capsule
// itself, layers outside 0 to 31 and layer pairs that do not collide are passed through. The
// ignored-pair lookup comes last and is skipped when no pairs exist, which saves resolving the
// collider.
bool Blocks(const Impl& w, const btCollisionObject* self, Collider* selfCollider, int layer, const btCollisionObject* o) {
  if (o == self || Impl::IsTriggerObject(o)) return false;
  int l = Impl::LayerOf(o);
  if (l < 0 || l >= 32 || !Impl::LayersCollide(layer, l)) return false;
  if (!w.ignoredPairs.empty() && o->getUserIndex() == kStandalone && w.IsIgnored(selfCollider, Impl::Resolve(o, -1)))
    return false;
  return true;
}

struct CapsuleSweep : btCollisionWorld::ClosestConvexResultCallback {
  const Impl* world;
  const btCollisionObject* self;
  Collider* selfCollider;
  int layer;
  int child = -1;
  CapsuleSweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(*world, self, selfCollider, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    // For a compound, Bullet puts the child's index in m_triangleIndex. It is saved here because
    // the base class keeps only the object, and Sweep needs the child to find the collider.
    child = o->getUserIndex() == kCompound && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct Penetrations : btCollisionWorld::ContactResultCallback {
  const Impl* world;
  const btCollisionObject* self;
  Collider* selfCollider;
  int layer;
  Vector3 push;
  float deepest = 0;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocks(*world, self, selfCollider, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    // Bullet also reports near contacts with a positive distance; only negative ones are real
    // overlaps.
    if (d >= 0) return 0;
    // The normal points from the second object toward the first.
    Vector3 n = FromBt(cp.m_normalWorldOnB);
    if (w0->getCollisionObject() != self) n = -n;
    push += n * (-d);
    deepest = std::min(deepest, d);
    return 0;
  }
};

class Mover {
 public:
  Mover(Impl& w, ColliderNative& n, CharacterController& cc) : m_World(w), m_Native(n), m_Cc(cc) {
    m_Shape = static_cast<btConvexShape*>(n.shape.get());
    m_Layer = cc.gameObject()->layer();
  }

  void Place(Vector3 center) {
    // The identity rotation keeps the capsule upright however the transform is turned.
    m_Native.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    m_World.world.updateSingleAabb(m_Native.object.get());
  }

  // Sweeps from the given position, not from where the object stands, so Run can chain sweeps
  // without calling Place in between. A motion too short to test returns no hit and zero travel.
  SweepHit Sweep(Vector3 from, Vector3 motion) {
    SweepHit h;
    float len = motion.magnitude();
    if (len < 1e-6f) return h;
    Vector3 to = from + motion;
    CapsuleSweep cb(ToBt(from), ToBt(to));
    cb.world = &m_World;
    cb.self = m_Native.object.get();
    cb.selfCollider = &m_Cc;
    cb.layer = m_Layer;
    m_World.world.convexSweepTest(m_Shape, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                                  btTransform(btQuaternion::getIdentity(), ToBt(to)), cb, 0.f);
    if (!cb.hasHit()) {
      h.travel = len;
      return h;
    }
    h.hit = true;
    // The fraction is relative to the whole motion: a hit at 0.25 of a 2 m sweep means 0.5 m of
    // travel.
    h.travel = cb.m_closestHitFraction * len;
    h.point = FromBt(cb.m_hitPointWorld);
    h.normal = FromBt(cb.m_hitNormalWorld).normalized();
    // The normal must face against the motion, because the sliding and the side tests depend on
    // its sign.
    if (Vector3::Dot(h.normal, motion) > 0) h.normal = -h.normal;
    h.collider = Impl::Resolve(cb.m_hitCollisionObject, cb.child);
    return h;
  }

  // Pushes the capsule out of overlaps in at most four rounds, since leaving one collider can
  // press it into another. Place comes first in each round because contactTest reads the object's
  // own transform. Overlaps under 0.0001 are left alone, and each push adds half of kGap. The last
  // push is not placed; Move does that at its end.
  Vector3 Depenetrate(Vector3 center) {
    for (int i = 0; i < 4; ++i) {
      Place(center);
      Penetrations cb;
      cb.world = &m_World;
      cb.self = m_Native.object.get();
      cb.selfCollider = &m_Cc;
      cb.layer = m_Layer;
      m_World.world.contactTest(m_Native.object.get(), cb);
      if (cb.deepest > -1e-4f) break;
      center += cb.push + cb.push.normalized() * (kGap * 0.5f);
    }
    return center;
  }

 private:
  Impl& m_World;
  ColliderNative& m_Native;
  CharacterController& m_Cc;
  btConvexShape* m_Shape;
  int m_Layer;
};

struct MoveResult {
  Vector3 center;
  unsigned flags = CollisionNone;
  SmallList<SweepHit, 16> hits;
  Vector3 groundNormal;
  bool landedOnSteep = false;
};

unsigned Classify(const CharacterController& cc, Vector3 center, const SweepHit& h) {
  float halfCylinder = std::max(cc.height() * 0.5f - cc.radius(), 0.f);
  if (h.normal.y > 0.05f && h.point.y <= center.y - halfCylinder + 1e-3f) return CollisionBelow;
  if (h.normal.y < -0.05f && h.point.y >= center.y + halfCylinder - 1e-3f) return CollisionAbove;
  return CollisionSides;
}

// Works on positions alone and leaves the transform and the physics object untouched, so Move can
// run it a second time from the same start and discard the first result, hits included.
MoveResult Run(Mover& mover, const CharacterController& cc, Vector3 center, Vector3 motion, float step) {
  MoveResult r;
  const float cosSlope = std::cos(cc.slopeLimit() * Mathf::Deg2Rad);
  Vector3 horizontal{motion.x, 0, motion.z};
  float up = std::max(motion.y, 0.f), down = std::max(-motion.y, 0.f);
  auto record = [&](const SweepHit& h, Vector3 at) {
    r.hits.push_back(h);
    unsigned side = Classify(cc, at, h);
    r.flags |= side;
    if (side == CollisionBelow) r.groundNormal = h.normal;
  };

  // Up: the upward part of the motion plus the step height.
  float raised = 0;
  if (up + step > 0) {
    SweepHit h = mover.Sweep(center, Vector3::up() * (up + step));
    float moved = h.hit ? std::max(h.travel - kGap, 0.f) : h.travel;
    center.y += moved;
    // Only the lift beyond the requested rise is taken back later. With no rise and a 0.3 step
    // under a ceiling 0.2 away, the capsule moves 0.19 and all of that counts as raised.
    raised = std::max(moved - up, 0.f);
    // A ceiling that limits only the step is not reported, as the caller did not ask for that
    // movement.
    if (h.hit && h.travel < up) record(h, center);
  }

  // Across: slide along what blocks, treating slopes too steep to walk as walls.
  Vector3 remaining = horizontal;
  // Each pass handles one surface. Four passes cover corners; motion still left after that is
  // dropped.
  for (int i = 0; i < 4 && remaining.sqrMagnitude() > 1e-12f; ++i) {
    SweepHit h = mover.Sweep(center, remaining);
    float len = remaining.magnitude();
    Vector3 dir = remaining / len;
    if (!h.hit) {
      center += remaining;
      break;
    }
    center += dir * h.travel + h.normal * kGap;
    record(h, center);
    Vector3 n = h.normal;
    // A 45 degree limit gives a cosine of about 0.707, so a surface with a normal y of 0.6 is too
    // steep.
    bool walkable = n.y >= cosSlope;
    if (!walkable) {
      Vector3 flat{n.x, 0, n.z};
      // Flattening the normal turns a steep slope into an upright wall, so sliding along it cannot
      // climb. A nearly vertical normal has no usable flat part and stays as it is.
      if (flat.sqrMagnitude() > 1e-8f) n = flat.normalized();
    }
    Vector3 rest = dir * (len - h.travel);
    // Removes the part of the motion that runs into the surface. A rest of (1, 0, 0) against a
    // wall with normal (-0.707, 0, 0.707) becomes (0.5, 0, 0.5).
    remaining = rest - n * Vector3::Dot(rest, n);
    if (!walkable && remaining.y > 0) remaining.y = 0;
  }

  // Down: the downward part of the motion plus whatever the step raised.
  float drop = down + raised;
  if (drop > 0) {
    SweepHit h = mover.Sweep(center, Vector3::down() * drop);
    center.y -= h.hit ? std::max(h.travel - kGap, 0.f) : h.travel;
    if (h.hit) {
      record(h, center);
      if (raised > 0 && h.normal.y < cosSlope) r.landedOnSteep = true;
    }
  }
  r.center = center;
  return r;
}
}  // namespace

unsigned CharacterController::Move(Vector3 motion) {
  Impl& w = EnsureImpl();
  w.Sync();
  Transform* t = transform();
  const Vector3 start = t->position();
  const float dt = Time::deltaTime();
  ColliderNative* n = native();
  // Without an active physics body the motion is applied in full, with no collision and no contact
  // flags.
  if (!n || !n->object || !isActiveAndEnabled()) {
    t->SetPosition(start + motion);
    SetMoveResult(CollisionNone, dt > 0 ? motion / dt : Vector3{});
    return CollisionNone;
  }
  const Vector3 offset = t->rotation() * center();
  Mover mover(w, *n, *this);
  Vector3 c = mover.Depenetrate(start + offset);

  MoveResult r;
  if (motion.sqrMagnitude() >= minMoveDistance() * minMoveDistance()) {
    // Only a body that was grounded before this move may step, as SetMoveResult has not run yet.
    // In the air the step height is zero.
    bool stepping = isGrounded() && (motion.x != 0 || motion.z != 0) && stepOffset() > 0;
    r = Run(mover, *this, c, motion, stepping ? stepOffset() : 0.f);
    // Steps never lift the body onto ground too steep to stand on.
    if (r.landedOnSteep) r = Run(mover, *this, c, motion, 0.f);
  } else {
    r.center = c;
  }
  // Resting on the ground without pressing into it still counts as touching it.
  if (!(r.flags & CollisionBelow) && motion.y <= 0) {
    // This probe only sets the flag and moves nothing. The body rests kGap above the floor, so a
    // purely sideways move may not touch it. Upward motion skips the probe, so a jump leaves the
    // ground at once.
    SweepHit h = mover.Sweep(r.center, Vector3::down() * skinWidth());
    if (h.hit && Classify(*this, r.center, h) == CollisionBelow) r.flags |= CollisionBelow;
  }

  mover.Place(r.center);
  // Subtracting the same rotated offset that was added at the start turns the capsule's center
  // back into the object's position.
  t->SetPosition(r.center - offset);
  n->stamp = Impl::PoseStamp(t);
  // Velocity comes from the distance really covered, including any push out of overlaps, so
  // walking straight into a wall reads close to zero.
  Vector3 moved = t->position() - start;
  SetMoveResult(r.flags, dt > 0 ? moved / dt : Vector3{});

  // Tell the object's components about every collider touched, once each.
  if (!r.hits.empty()) {
    // Receivers are collected before the first callback, because a callback may add or destroy
    // components while the list is being walked. Each Ref is checked again before its call.
    SmallList<Ref<Component>, 8> receivers;
    for (auto& comp : gameObject()->components())
      if (dynamic_cast<ControllerColliderHitReceiver*>(comp.get())) receivers.push_back(Ref<Component>(comp.get()));
    SmallList<Collider*, 16> told;
    float length = motion.magnitude();
    r.hits.ForEach([&](const SweepHit& h) {
      // The first hit on a collider, in the order up, across, down, is the one reported.
      if (!h.collider || told.contains(h.collider)) return;
      told.push_back(h.collider);
      ControllerColliderHit hit{this, h.collider, h.collider->attachedRigidbody(), h.point, h.normal,
                                length > 0 ? motion / length : Vector3{}, length};
      receivers.ForEach([&](const Ref<Component>& ref) {
        if (Component* comp = ref.get(); comp && comp->isActiveAndEnabled() && h.collider->IsAlive())
          dynamic_cast<ControllerColliderHitReceiver*>(comp)->OnControllerColliderHit(hit);
      });
    });
  }
  return r.flags;
}

bool CharacterController::SimpleMove(Vector3 speed) {
  float dt = Time::deltaTime();
  Vector3 v{speed.x, 0, speed.z};
  // Only this frame's gravity is added, and the y of the given speed is ignored. With gravity -10
  // and a 0.1 s frame, the fall is 1 m/s, or 0.1 m of downward motion.
  Vector3 fall = Physics::gravity() * dt;
  Move((v + fall) * dt);
  return isGrounded();
}

void CharacterController::SetHeight(float h) {
  m_Height = h;
  // Classify reads the height and radius directly while sweeps use the native shape, so the shape
  // has to follow each change.
  MarkShapeDirty();
}
void CharacterController::SetRadius(float r) {
  m_Radius = r;
  MarkShapeDirty();
}
void CharacterController::SetCenter(Vector3 c) {
  m_Center = c;
  MarkShapeDirty();
}

}  // namespace Thornvale
