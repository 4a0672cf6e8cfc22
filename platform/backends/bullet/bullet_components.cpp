// Collider and Rigidbody: the component side of the Bullet world.
#include <cmath>

#include "platform/backends/bullet/bullet_world.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

// ---------------------------------------------------------------------------------------------
// Collider

Collider::~Collider() {
  // The lookup that can return null is used here, so destroying a collider does not create a world
  // just to leave it.
  if (m_Native)
    if (auto* w = CurrentImpl()) w->Remove(this);
}

// Only queues the collider; Sync builds the shape, with whatever scale and settings it has by
// then.
void Collider::OnEnable() { EnsureImpl().MarkDirty(this); }

void Collider::OnDisable() {
  if (auto* w = CurrentImpl()) w->Remove(this);
}

void Collider::MarkShapeDirty() {
  // A disabled collider without a native record is left alone, because OnEnable will queue it
  // anyway.
  if (m_Native || isActiveAndEnabled()) EnsureImpl().MarkDirty(this);
}

void Collider::SetTrigger(bool trigger) {
  if (m_IsTrigger == trigger) return;
  m_IsTrigger = trigger;
  MarkShapeDirty();
}

void Collider::SetFriction(float f) {
  m_Friction = f;
  MarkShapeDirty();
}

void Collider::SetBounciness(float b) {
  m_Bounciness = b;
  MarkShapeDirty();
}

// A controller reports no body even when it sits below one. A compound child knows its body
// directly; a standalone collider, such as a trigger, has to search up through its parents.
Rigidbody* Collider::attachedRigidbody() const {
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  if (m_Native && m_Native->body) return m_Native->body->owner;
  return gameObject() ? FindBodyFor(this) : nullptr;
}

Bounds Collider::bounds() const {
  if (auto* w = CurrentImpl()) w->Sync();
  // Read after Sync, which may have deleted the old record and made a new one.
  ColliderNative* n = m_Native;
  btVector3 lo, hi;
  if (n && n->object) {
    n->shape->getAabb(n->object->getWorldTransform(), lo, hi);
  } else if (n && n->body) {
    // A child's pose is stored relative to its body: with an unrotated body at x = 10 and the
    // child at x = 2, the box is taken around x = 12.
    const btCompoundShape& cs = *n->body->compound;
    n->shape->getAabb(n->body->body->getWorldTransform() * cs.getChildTransform(n->child), lo, hi);
  } else {
    return Bounds(transform()->position(), Vector3::zero());
  }
  Bounds b;
  b.SetMinMax(FromBt(lo), FromBt(hi));
  return b;
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

namespace {
// The native body, created now if the body is enabled but not yet in the world.
BodyNative* Live(Rigidbody* rb) {
  // Sync creates every queued body, not just this one. The result is still null for a disabled
  // body, so callers must check it.
  if (!rb->native() && rb->isActiveAndEnabled()) EnsureImpl().Sync();
  return rb->native();
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (m_Native)
    if (auto* w = CurrentImpl()) w->Remove(this);
}

void Rigidbody::OnEnable() {
  auto& w = EnsureImpl();
  w.MarkDirty(this);
  // Colliders below take the body at the next sync.
  for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
    if (c->native()) w.MarkDirty(c);
}

void Rigidbody::OnDisable() {
  if (m_Native) {
    // Saved before Remove, which deletes the native body these getters read from; Create hands
    // both velocities to the next one.
    m_PendingVelocity = velocity();
    m_PendingAngularVelocity = angularVelocity();
  }
  if (auto* w = CurrentImpl()) w->Remove(this);
}

// The member is stored even with no native body, since Create applies all settings when it makes
// one.
#define THORNVALE_BODY_SETTER(Name, member, Type)                   \
  void Rigidbody::Name(Type v) {                                    \
    member = v;                                                     \
    if (m_Native) CurrentImpl()->ApplyBodySettings(m_Native);       \
  }
THORNVALE_BODY_SETTER(SetMass, m_Mass, float)
THORNVALE_BODY_SETTER(SetDrag, m_Drag, float)
THORNVALE_BODY_SETTER(SetAngularDrag, m_AngularDrag, float)
THORNVALE_BODY_SETTER(SetUseGravity, m_UseGravity, bool)
THORNVALE_BODY_SETTER(SetFreezeRotation, m_FreezeRotation, bool)
#undef THORNVALE_BODY_SETTER

void Rigidbody::SetKinematic(bool kinematic) {
  if (m_IsKinematic == kinematic) return;
  m_IsKinematic = kinematic;
  if (!m_Native) return;
  CurrentImpl()->ApplyBodySettings(m_Native);
  if (!kinematic) {
    // Picks up where its Transform is now.
    btTransform pose = PhysicsWorld::Impl::PoseOf(transform());
    m_Native->body->setWorldTransform(pose);
    m_Native->motion->setWorldTransform(pose);
    m_Native->body->activate(true);
  }
}

Vector3 Rigidbody::velocity() const {
  return m_Native ? FromBt(m_Native->body->getLinearVelocity()) : m_PendingVelocity;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (BodyNative* b = Live(this)) {
    b->body->setLinearVelocity(ToBt(v));
    // Setting a zero velocity does not wake a sleeping body.
    if (v.sqrMagnitude() > 0) b->body->activate(true);
  } else {
    m_PendingVelocity = v;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return m_Native ? FromBt(m_Native->body->getAngularVelocity()) : m_PendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (BodyNative* b = Live(this)) {
    b->body->setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0) b->body->activate(true);
  } else {
    m_PendingAngularVelocity = w;
  }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
  // Adds the spin's share at p: turning at (0, 2, 0), a point 1 along x from the centre gains (0,
  // 0, -2). Before the native body exists, only the pending linear velocity is given.
  if (!m_Native) return m_PendingVelocity;
  const btRigidBody& body = *m_Native->body;
  return FromBt(body.getVelocityInLocalPoint(ToBt(p) - body.getCenterOfMassPosition()));
}

// Pushing at the body's own position leaves no lever arm, so this adds no spin.
void Rigidbody::AddForce(Vector3 f, ForceMode mode) { AddForceAtPosition(f, position(), mode); }

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(transform()->TransformDirection(f), mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  if (m_IsKinematic) return;
  BodyNative* b = Live(this);
  // Force and Acceleration act over a step, so without a body they are dropped. An impulse of 10
  // on mass 2 adds 5 to the pending velocity.
  if (!b) {
    // Not simulated yet: keep the velocity it would have gained from an instant change.
    if (mode == ForceMode::VelocityChange) m_PendingVelocity += f;
    else if (mode == ForceMode::Impulse && m_Mass > 0) m_PendingVelocity += f / m_Mass;
    return;
  }
  btRigidBody& body = *b->body;
  btVector3 rel = ToBt(p) - body.getCenterOfMassPosition();
  // Bullet divides by mass, so the two modes that ignore mass multiply by it first: a change of 3
  // on mass 4 becomes an impulse of 12.
  switch (mode) {
    case ForceMode::Force: body.applyForce(ToBt(f), rel); break;
    case ForceMode::Acceleration: body.applyForce(ToBt(f * m_Mass), rel); break;
    case ForceMode::Impulse: body.applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: body.applyImpulse(ToBt(f * m_Mass), rel); break;
  }
  body.activate(true);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  if (m_IsKinematic) return;
  BodyNative* b = Live(this);
  if (!b) return;
  btRigidBody& body = *b->body;
  switch (mode) {
    case ForceMode::Force: body.applyTorque(ToBt(t)); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::Acceleration:
      // Changes the spin directly, past the inertia tensor: 50 over a step of 0.02 adds 1.
      body.setAngularVelocity(body.getAngularVelocity() + ToBt(t) * Time::fixedDeltaTime());
      break;
    case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + ToBt(t)); break;
  }
  body.activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 center, float radius, float upwards, ForceMode mode) {
  Vector3 p = position();
  // Direction is measured from a point lowered by upwards, distance from the true centre. With the
  // centre at the origin, p = (3, 0, 0), upwards 4, radius 6 and force 100, the direction is (0.6,
  // 0.8, 0), the falloff 0.5 and the push (30, 40, 0).
  Vector3 d = p - (center - Vector3::up() * upwards);
  float dist = (p - center).magnitude();
  if (radius > 0 && dist > radius) return;
  float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
  AddForce(d.normalized() * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  // A body without collider shapes is kept out of the world and so does not count as sleeping.
  return m_Native && m_Native->inWorld && !m_Native->body->isActive();
}

void Rigidbody::Sleep() {
  if (BodyNative* b = Live(this); b && !m_IsKinematic) {
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (BodyNative* b = Live(this)) b->body->activate(true);
}

Vector3 Rigidbody::position() const {
  return m_Native ? FromBt(m_Native->body->getWorldTransform().getOrigin()) : transform()->position();
}

Quaternion Rigidbody::rotation() const {
  return m_Native ? FromBt(m_Native->body->getWorldTransform().getRotation()) : transform()->rotation();
}

// Both moves go through the Transform; the next SyncPoses sees the changed stamp and carries the
// pose into Bullet.
void Rigidbody::MovePosition(Vector3 p) { transform()->SetPosition(p); }
void Rigidbody::MoveRotation(Quaternion q) { transform()->SetRotation(q); }

}  // namespace Thornvale
