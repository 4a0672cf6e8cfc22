/*
 * Runs the Bullet simulation behind the physics components and keeps it in step with the scene.
 * Components only queue themselves as dirty; Sync turns the queues into native records, bodies
 * before colliders, and then copies moved Transforms into Bullet. A collider becomes either a
 * child of its body's compound shape or a standalone object, and the user pointer and index set on
 * these lead from a contact back to the component. Step runs Sync, one simulation step, the
 * write-back of poses and the contact reports, in that order. Enter, stay and exit come from
 * comparing the touching pairs of two successive steps.
 */
#include "platform/backends/bullet/bullet_world.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
std::unique_ptr<PhysicsWorld> s_Standalone;  // for runs without an engine

// Each item remembers its slot, so removal needs no search but does not keep the order: taking A
// out of [A, B, C] leaves [C, B]. The item's own index is reset last, because when it is the last
// entry the lines before write to it too.
template <class T>
void SwapRemove(std::vector<T*>& list, T* item) {
  int i = item->listIndex;
  if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != item) return;
  list[i] = list.back();
  list[i]->listIndex = i;
  list.pop_back();
  item->listIndex = -1;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The system.

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// The engine's system comes before the standalone world. The result is null when there is neither.
PhysicsWorld* PhysicsWorld::Current() {
  if (Engine* e = Engine::Instance())
    if (auto* w = e->GetSystem<PhysicsWorld>()) return w;
  return s_Standalone.get();
}

// Creates the world on first need, inside the engine if one is running, so a component may enable
// itself before anyone has set up physics.
PhysicsWorld& PhysicsWorld::Ensure() {
  if (PhysicsWorld* w = Current()) return *w;
  if (Engine* e = Engine::Instance()) return *e->AddSystem(std::make_unique<PhysicsWorld>());
  s_Standalone = std::make_unique<PhysicsWorld>();
  return *s_Standalone;
}

void PhysicsWorld::FixedStep(float dt) { Step(dt); }
void PhysicsWorld::Step(float dt) { m_Impl->Step(dt); }
// Bare simulation: no Sync before it, and no write-back or contact reports after it.
void PhysicsWorld::StepSimulationOnly(float dt) { m_Impl->world.stepSimulation(dt, 0); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(m_Impl->bodies.size()); }
// Counts registered colliders, including those whose shape could not be built.
int PhysicsWorld::colliderCount() const { return m_Impl->colliderCount; }

PhysicsWorld::Impl* CurrentImpl() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? &w->impl() : nullptr;
}
PhysicsWorld::Impl& EnsureImpl() { return PhysicsWorld::Ensure().impl(); }

// ---------------------------------------------------------------------------------------------
// World.

PhysicsWorld::Impl::Impl() {
  world.setGravity(ToBt(settings.gravity));
  // Creatures bumping into each other and the player make new touching pairs all through play;
  // with room for them made now, a step with more pairs than any before still allocates nothing.
  pairs.Reserve(kPairRoom);
  pairsNow.Reserve(kPairRoom);
  entered.reserve(kPairRoom);
  stayed.reserve(kPairRoom);
  exited.reserve(kPairRoom);
}

// Each collider record is owned by one place, either the standalone list or a body's children, so
// the two loops delete each once. Objects leave the Bullet world before the records holding their
// shapes are freed.
PhysicsWorld::Impl::~Impl() {
  // Components may outlive the world only when a standalone world is torn down at exit; cut
  // their links so they do not reach into freed memory.
  for (ColliderNative* n : standalone) {
    if (n->object) world.removeCollisionObject(n->object.get());
    if (Collider* c = n->ref.get()) c->SetNative(nullptr);
    delete n;
  }
  for (BodyNative* b : bodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    for (ColliderNative* n : b->children) {
      if (Collider* c = n->ref.get()) c->SetNative(nullptr);
      delete n;
    }
    if (Rigidbody* rb = b->ref.get()) rb->SetNative(nullptr);
    delete b;
  }
}

namespace {

// Whether a contact of the object can ever reach a receiver: collisions are reported only where a
// dynamic body takes part, trigger contacts always.
bool MayReport(const btCollisionObject* o) {
  if (PhysicsWorld::Impl::IsTriggerObject(o)) return true;
  // A missing owner counts as heard, so in doubt the contact is still worked out.
  auto heard = [](const Collider* c) {
    if (!c || c->isTrigger()) return true;
    const Rigidbody* rb = c->attachedRigidbody();
    return rb && !rb->isKinematic();
  };
  if (o->getUserIndex() == kStandalone) return heard(static_cast<ColliderNative*>(o->getUserPointer())->owner);
  const auto* b = static_cast<BodyNative*>(o->getUserPointer());
  for (const ColliderNative* n : b->children)
    if (heard(n->owner)) return true;
  return false;
}

}  // namespace

// Bullet asks this before working out the contacts of an overlapping pair, so refusing here saves
// the narrow phase and leaves ReportContacts nothing new to look at.
bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  // A query's probe belongs to no collider (it reaches here when it meets a compound body); the
  // query's own callback filters by layer.
  auto owned = [](const btCollisionObject* o) { return o->getUserIndex() == kStandalone || o->getUserIndex() == kCompound; };
  if (!owned(a) || !owned(b)) return btCollisionDispatcher::needsCollision(a, b);
  if (!btCollisionDispatcher::needsCollision(a, b) || !m_World->ShouldCollide(a, b)) return false;
  // Two objects the solver does not move (kinematic bodies, controllers, the ground) touch all
  // through play, the creatures' bodies on the terrain above all; unless one holds a trigger
  // nobody hears of it, and the solver leaves such pairs out, so their contacts are not worked out.
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() && !MayReport(a) && !MayReport(b)) return false;
  return true;
}

// Leads from a Bullet object back to its collider. The result is null for foreign objects such as
// a query's probe and for a destroyed collider, so callers must check it.
Collider* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kStandalone) return static_cast<ColliderNative*>(o->getUserPointer())->ref.get();
  if (o->getUserIndex() == kCompound) {
    auto* b = static_cast<BodyNative*>(o->getUserPointer());
    // Without a usable index a body with one child still has a clear answer; with several the
    // collider cannot be told, and the contact is dropped.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) {
      if (b->children.size() == 1) return b->children[0]->ref.get();
      return nullptr;
    }
    return b->children[childIndex]->ref.get();
  }
  return nullptr;
}

// The object must be one of this world's own, since anything but a standalone collider is read as
// a body. A body answers with the layer of its own object, not those of its children.
int PhysicsWorld::Impl::LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kStandalone) {
    auto* n = static_cast<ColliderNative*>(o->getUserPointer());
    return n->owner->gameObject()->layer();
  }
  auto* b = static_cast<BodyNative*>(o->getUserPointer());
  return b->owner->gameObject()->layer();
}

bool PhysicsWorld::Impl::IsIgnored(const Collider* a, const Collider* b) const {
  if (ignoredPairs.empty() || !a || !b) return false;
  auto x = a->instanceId(), y = b->instanceId();
  return ignoredPairs.count({std::min(x, y), std::max(x, y)}) != 0;
}

// Decides by layers, then shared body, then ignored pairs. The dispatcher and ReportContacts both
// ask it, so the simulation and the callbacks follow the same rules.
bool PhysicsWorld::Impl::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
  int la = LayerOf(a), lb = LayerOf(b);
  // The range check comes first because layers index a table of 32 rows; a layer outside it
  // touches nothing.
  if (la < 0 || la >= 32 || lb < 0 || lb >= 32 || !LayersCollide(la, lb)) return false;
  // A trigger riding on a body does not touch that body.
  auto bodyOf = [](const btCollisionObject* o) -> const void* {
    if (o->getUserIndex() == kCompound) return o->getUserPointer();
    auto* n = static_cast<ColliderNative*>(o->getUserPointer());
    // A standalone collider is traced up through its parents, so a trigger below a body gives the
    // same pointer as that body's compound.
    Rigidbody* rb = n->owner ? FindBodyFor(n->owner) : nullptr;
    return rb ? rb->native() : nullptr;
  };
  const void* ba = bodyOf(a);
  if (ba && ba == bodyOf(b)) return false;
  // The plain case of two lone colliders is answered without building the lists used below.
  if (!ignoredPairs.empty() && a->getUserIndex() == kStandalone && b->getUserIndex() == kStandalone)
    return !IsIgnored(Resolve(a, -1), Resolve(b, -1));
  if (!ignoredPairs.empty()) {
    // Compound bodies: ignoring any one of their colliders ignores the body as a whole.
    auto collidersOf = [](const btCollisionObject* o, std::vector<Collider*>& out) {
      if (o->getUserIndex() == kStandalone) {
        out.push_back(Resolve(o, -1));
      } else {
        for (auto* n : static_cast<BodyNative*>(o->getUserPointer())->children) out.push_back(n->ref.get());
      }
    };
    std::vector<Collider*> ca, cb;
    collidersOf(a, ca);
    collidersOf(b, cb);
    for (Collider* x : ca)
      for (Collider* y : cb)
        if (IsIgnored(x, y)) return false;
  }
  return true;
}

// Folds the version and address of the Transform and each of its ancestors into one number. Moving
// a parent therefore changes the child's stamp, and the address makes reparenting show as well.
std::uint64_t PhysicsWorld::Impl::PoseStamp(const Transform* t) {
  std::uint64_t h = 1469598103934665603ull;
  for (; t; t = t->parent()) {
    h = (h ^ t->version()) * 1099511628211ull;
    h = (h ^ reinterpret_cast<std::uintptr_t>(t)) * 1099511628211ull;
  }
  return h;
}

// Finds the nearest enabled body on the object or above it. A disabled body is passed over, so the
// collider joins the next one up or becomes static.
Rigidbody* FindBodyFor(const Collider* c) {
  for (GameObject* go = c->gameObject(); go; go = go->parentObject()) {
    if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Registration.

void PhysicsWorld::Impl::MarkDirty(Collider* c) { dirtyColliders.emplace_back(c); }
// Being queued twice does no harm: Sync skips a body that already has its native record.
void PhysicsWorld::Impl::MarkDirty(Rigidbody* rb) { dirtyBodies.emplace_back(rb); }

void PhysicsWorld::Impl::Remove(Collider* c) {
  ColliderNative* n = c->native();
  if (!n) return;
  // The link is cut before the record is deleted, so the component does not keep a pointer to
  // freed memory.
  c->SetNative(nullptr);
  --colliderCount;
  if (n->body) {
    RemoveChild(n);
  } else {
    if (n->object) world.removeCollisionObject(n->object.get());
    SwapRemove(standalone, n);
  }
  // Deleted last, since the record owns the shape that the compound or collision object was using
  // until now.
  delete n;
}

void PhysicsWorld::Impl::Remove(Rigidbody* rb) {
  BodyNative* b = rb->native();
  if (!b) return;
  // Keep what the body was doing so it resumes if enabled again.
  rb->SetNative(nullptr);
  if (b->inWorld) world.removeRigidBody(b->body.get());
  // The whole compound is going, so the children are freed directly instead of being taken out one
  // by one with RemoveChild, which would work out the mass again each time.
  for (ColliderNative* n : b->children) {
    Collider* c = n->ref.get();
    if (c) {
      c->SetNative(nullptr);
      --colliderCount;
      if (c->isActiveAndEnabled()) MarkDirty(c);  // comes back as a static collider
    }
    delete n;
  }
  // Standalone colliders that rode on this body become static as well.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
    if (c->native() && c->native()->kinematic && !dynamic_cast<CharacterController*>(c)) MarkDirty(c);
  SwapRemove(bodies, b);
  delete b;
}

void PhysicsWorld::Impl::Create(Rigidbody* rb) {
  // Must be read before SetNative: from then on these getters ask the new Bullet body, which
  // starts at rest.
  Vector3 v = rb->velocity(), w = rb->angularVelocity();  // kept while it was out of the world
  auto* b = new BodyNative;
  b->owner = rb;
  b->ref.Reset(rb);
  b->compound = std::make_unique<btCompoundShape>();
  Transform* t = rb->transform();
  b->motion = std::make_unique<btDefaultMotionState>(PoseOf(t));
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), b->motion.get(), b->compound.get());
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(b);
  b->body->setUserIndex(kCompound);
  b->stamp = PoseStamp(t);
  rb->SetNative(b);
  b->listIndex = static_cast<int>(bodies.size());
  bodies.push_back(b);
  // The compound is still empty, so this sets the body up but leaves it out of the world; AddChild
  // puts it in with its first shape.
  ApplyBodySettings(b);
  b->body->setLinearVelocity(ToBt(v));
  b->body->setAngularVelocity(ToBt(w));
  // Colliders already registered on this object or below now move with the body.
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
    if (FindBodyFor(c) == rb) {
      Remove(c);
      if (c->isActiveAndEnabled()) MarkDirty(c);
    }
}

// Must run after any change to the compound, because the inertia is computed from its shapes.
void PhysicsWorld::Impl::UpdateMass(BodyNative* b) {
  Rigidbody* rb = b->owner;
  btRigidBody* body = b->body.get();
  if (rb->isKinematic()) {
    // Zero mass is how Bullet marks a body that forces cannot move.
    body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // The floor keeps a dynamic body from reaching zero mass, which would make it immovable.
    float mass = rb->mass() > 1e-7f ? rb->mass() : 1e-7f;
    if (b->compound->getNumChildShapes() > 0) b->compound->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
  }
  body->updateInertiaTensor();
}

// Takes the body out of the world and puts it back, because Bullet chooses the collision group and
// hands out gravity at the moment a body is added, from the flags it has then.
void PhysicsWorld::Impl::ApplyBodySettings(BodyNative* b) {
  Rigidbody* rb = b->owner;
  btRigidBody* body = b->body.get();
  bool wasIn = b->inWorld;
  if (wasIn) world.removeRigidBody(body);
  // Both flags are cleared first: setting a mass of zero also makes Bullet mark the body static,
  // which would otherwise linger when it turns dynamic again.
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setFlags(rb->useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
  UpdateMass(b);
  body->setAngularFactor(rb->freezeRotation() ? 0.f : 1.f);
  // Per-step slowing v / (1 + drag dt) expressed as Bullet's per-second damping fraction.
  float dt = Time::fixedDeltaTime();
  // With drag 1 and a step of 0.02, one step keeps 1 / 1.02 = 0.980 of the speed; over the 50
  // steps of a second that is 0.372, so the damping is 0.628. Bullet turns this back into 0.980
  // per step.
  auto damping = [dt](float drag) {
    if (drag <= 0) return 0.f;
    float perStep = 1.f / (1.f + drag * dt);
    return Mathf::Clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
  };
  body->setDamping(damping(rb->drag()), damping(rb->angularDrag()));
  if (rb->isKinematic()) {
    body->setActivationState(DISABLE_DEACTIVATION);
  } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
    // Forced, because Bullet's plain setter does not leave the no-sleep state that kinematic
    // bodies are held in.
    body->forceActivationState(ACTIVE_TAG);
  }
  if (!b->children.empty()) {
    world.addRigidBody(body);
    // Adding a body with the no-gravity flag leaves its old gravity in place, so it has to be
    // zeroed by hand.
    if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
    b->inWorld = true;
  } else {
    b->inWorld = false;
  }
}

// Fills the record with a shape, its offset from the Transform and the scale built into it.
// Returning false means there is no usable shape, and the collider is then registered without an
// object.
bool PhysicsWorld::Impl::BuildShape(Collider* c, ColliderNative& n) {
  Transform* t = c->transform();
  Vector3 s = t->lossyScale();
  Vector3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  n.scale = s;
  // Sizes use the absolute scale but the centre keeps its sign: with x scaled by -2, a centre at x
  // = 1 moves to x = -2 while the shape's width stays positive.
  auto centered = [&](Vector3 center) { n.offset = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(center, s))); };
  if (auto* box = dynamic_cast<BoxCollider*>(c)) {
    Vector3 h = Vector3::Scale(box->size(), as) * 0.5f;
    n.shape = std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)));
    centered(box->center());
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
    // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    float r = sphere->radius() * std::max({as.x, as.y, as.z});
    n.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
    centered(sphere->center());
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
    int axis = cap->direction();
    float axisScale = as[axis];
    float other = axis == 0 ? std::max(as.y, as.z) : axis == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y);
    float r = std::max(cap->radius() * other, 1e-4f);
    // Bullet counts only the straight part of a capsule: height 2 with radius 0.5 leaves 1. When
    // the caps alone fill the height this is 0 and the shape is a ball.
    float h = std::max(cap->height() * axisScale - 2 * r, 0.f);
    if (axis == 0) n.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (axis == 2) n.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    else n.shape = std::make_unique<btCapsuleShape>(r, h);
    centered(cap->center());
  } else if (auto* cc = dynamic_cast<CharacterController*>(c)) {
    // A controller ignores its Transform's scale. SyncPoses leaves controllers out of its scale
    // check for the same reason.
    float r = std::max(cc->radius(), 1e-3f);
    float h = std::max(cc->height() - 2 * r, 0.f);
    n.shape = std::make_unique<btCapsuleShape>(r, h);
    n.offset = btTransform(btQuaternion::getIdentity(), ToBt(cc->center()));
    n.scale = Vector3::one();
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
    const PhysicsMesh* m = mesh->mesh().get();
    if (!m || m->vertices.empty()) return false;
    n.meshVertices.clear();
    n.meshVertices.reserve(m->vertices.size() * 3);
    for (Vector3 v : m->vertices) {
      Vector3 w = Vector3::Scale(v, s);
      n.meshVertices.insert(n.meshVertices.end(), {w.x, w.y, w.z});
    }
    if (mesh->convex()) {
      auto hull = std::make_unique<btConvexHullShape>(n.meshVertices.data(), static_cast<int>(m->vertices.size()),
                                                      static_cast<int>(3 * sizeof(btScalar)));
      hull->setMargin(0.01f);
      n.shape = std::move(hull);
    } else {
      size_t triangles = m->indices.size() / 3;
      if (triangles == 0) return false;
      // Indices beyond the last whole triangle are dropped: 10 of them make 3 triangles from the
      // first 9.
      n.meshIndices.assign(m->indices.begin(), m->indices.begin() + triangles * 3);
      // Bullet looks vertices up by these indices without checking them, so a bad one would read
      // outside the array.
      for (int idx : n.meshIndices)
        if (idx < 0 || static_cast<size_t>(idx) >= m->vertices.size()) {
          Log::Error("A mesh collider's triangle refers to a vertex that does not exist; the collider is ignored.", c);
          return false;
        }
      // Bullet keeps pointers into the record's two arrays, so they must not be resized or freed
      // while the shape exists.
      n.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(triangles), n.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(m->vertices.size()), n.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
      n.shape = std::make_unique<btBvhTriangleMeshShape>(n.meshInterface.get(), true);
    }
    n.offset = btTransform::getIdentity();
  } else if (auto* terrain = dynamic_cast<TerrainCollider*>(c)) {
    const TerrainHeights* d = terrain->terrainData().get();
    if (!d || !d->valid()) {
      if (d) Log::Error("Terrain heights do not match the terrain's resolution; the terrain collider is ignored.", c);
      return false;
    }
    // The heightfield shape reads from this array for as long as it exists, so the record holds
    // its own copy.
    n.heights = d->heights;
    float lo = *std::min_element(n.heights.begin(), n.heights.end());
    float hi = *std::max_element(n.heights.begin(), n.heights.end());
    // Flat ground still gets a small height range, so the shape's bounds have some thickness.
    if (hi - lo < 1e-4f) hi = lo + 1e-4f;
    auto hf = std::make_unique<btHeightfieldTerrainShape>(d->resolutionX, d->resolutionZ, n.heights.data(), lo, hi, 1, false);
    // Turns sample spacing into scene units: a width of 100 with 101 samples gives cells of 1.
    // Heights are used as they are.
    hf->setLocalScaling(btVector3(d->size.x / (d->resolutionX - 1), 1.f, d->size.z / (d->resolutionZ - 1)));
    n.shape = std::move(hf);
    // Bullet centres a heightfield on its bounds; the terrain's origin is its corner.
    n.offset = btTransform(btQuaternion::getIdentity(), btVector3(d->size.x * 0.5f, (lo + hi) * 0.5f, d->size.z * 0.5f));
  } else {
    return false;
  }
  return true;
}

void PhysicsWorld::Impl::Create(Collider* c) {
  // The body first: creating it re-registers the colliders already riding on it.
  Rigidbody* rb = FindBodyFor(c);
  if (rb && !rb->native()) Create(rb);
  auto* n = new ColliderNative;
  n->owner = c;
  n->ref.Reset(c);
  c->SetNative(n);
  ++colliderCount;
  bool ok = BuildShape(c, *n);
  auto* mesh = dynamic_cast<MeshCollider*>(c);
  // A trigger needs its own object because Bullet turns contact response off per object, not per
  // child. Terrain and non-convex meshes are kept out as well, since Bullet's compounds of moving
  // bodies are meant for convex shapes.
  bool standaloneOnly = !ok || c->isTrigger() || dynamic_cast<CharacterController*>(c) ||
                        dynamic_cast<TerrainCollider*>(c) || (mesh && !mesh->convex());
  if (rb && !standaloneOnly) {
    AddChild(rb->native(), n);
  } else {
    // Handing over the body makes the object kinematic, so it follows the Transform that the body
    // moves.
    AddStandalone(n, ok ? rb : nullptr);
  }
}

void PhysicsWorld::Impl::AddStandalone(ColliderNative* n, Rigidbody* body) {
  n->listIndex = static_cast<int>(standalone.size());
  standalone.push_back(n);
  Collider* c = n->owner;
  n->stamp = PoseStamp(c->transform());
  if (!n->shape) return;  // registered but inert (no usable shape)
  n->object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = n->object.get();
  o->setCollisionShape(n->shape.get());
  o->setUserPointer(n);
  o->setUserIndex(kStandalone);
  // The offset is already part of the object's pose here, while a compound child has it in its
  // child transform.
  o->setWorldTransform(PoseOf(c->transform()) * n->offset);
  o->setFriction(c->friction());
  o->setRestitution(c->bounciness());
  // Kept in the record as well, because Remove for a Rigidbody uses it to find the riders that
  // must become static.
  n->kinematic = body != nullptr || dynamic_cast<CharacterController*>(c) != nullptr;
  int flags = n->kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Contacts are still found for a trigger, but the solver does not push on them.
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  int group, mask;
  if (n->kinematic) {
    o->setActivationState(DISABLE_DEACTIVATION);
    group = btBroadphaseProxy::DefaultFilter;
    mask = btBroadphaseProxy::AllFilter;
  } else {
    // Bullet's own way with static bodies: a still object is asleep, so that a body resting on it
    // and gone to sleep (the pickups lying about) is not touched again every step. A body that
    // moves or wakes meets it as before, and the contacts of sleeping pairs are kept as they were.
    o->setActivationState(ISLAND_SLEEPING);
    group = btBroadphaseProxy::StaticFilter;
    // Still objects do not look for each other, which spares the broadphase all pairs among the
    // level's static parts.
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
  }
  world.addCollisionObject(o, group, mask);
}

void PhysicsWorld::Impl::AddChild(BodyNative* b, ColliderNative* n) {
  Collider* c = n->owner;
  // The difference in position is turned into the body's own axes: if the body is turned 180
  // degrees about y and the collider lies 3 along world x, its local x is -3.
  Transform* bt = b->owner->transform();
  Transform* ct = c->transform();
  // The collider's pose relative to the body, with the body's scale already in the shape.
  btTransform rel = ToBt(Quaternion::Inverse(bt->rotation()) * (ct->position() - bt->position()),
                         Quaternion::Inverse(bt->rotation()) * ct->rotation()) *
                    n->offset;
  n->body = b;
  // Read before the shape is added, so the count is the slot the shape will take. Resolve depends
  // on the children list and the compound using the same indices.
  n->child = b->compound->getNumChildShapes();
  n->stamp = PoseStamp(ct);
  b->compound->addChildShape(rel, n->shape.get());
  b->children.push_back(n);
  // Bullet has one friction and one bounciness per object, so the first child sets them for the
  // whole body.
  if (b->children.size() == 1) {
    b->body->setFriction(c->friction());
    b->body->setRestitution(c->bounciness());
  }
  // The body is out of the world while its mass and inertia change; a body getting its first shape
  // enters the world here.
  bool wasIn = b->inWorld;
  if (wasIn) world.removeRigidBody(b->body.get());
  UpdateMass(b);
  world.addRigidBody(b->body.get());
  if (!b->owner->useGravity()) b->body->setGravity(btVector3(0, 0, 0));
  b->inWorld = true;
}

void PhysicsWorld::Impl::RemoveChild(ColliderNative* n) {
  BodyNative* b = n->body;
  int i = n->child;
  b->compound->removeChildShapeByIndex(i);
  // Bullet moved its last child into the freed slot; mirror that.
  b->children[i] = b->children.back();
  // If n was itself the last child, this only writes its own slot again and the pop removes it.
  b->children[i]->child = i;
  b->children.pop_back();
  n->body = nullptr;
  if (b->children.empty()) {
    // A body left without shapes leaves the world but keeps its record, so a collider added later
    // can bring it back.
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = false;
  } else {
    UpdateMass(b);
    if (b->inWorld) world.updateSingleAabb(b->body.get());
  }
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet in step with the scene.

void PhysicsWorld::Impl::Sync() {
  // Bodies go first, so that colliders handled below find them ready to attach to.
  if (!dirtyBodies.empty()) {
    // The queue is emptied into a local list because creating a body can queue more entries, which
    // must not disturb the loop.
    auto list = std::move(dirtyBodies);
    dirtyBodies.clear();
    for (auto& r : list) {
      Rigidbody* rb = r.get();
      if (!rb || rb->native() || !rb->isActiveAndEnabled()) continue;
      Create(rb);
    }
  }
  if (!dirtyColliders.empty()) {
    auto list = std::move(dirtyColliders);
    dirtyColliders.clear();
    for (auto& r : list) {
      Collider* c = r.get();
      if (!c) continue;
      // Any change is handled by a full rebuild; a collider that is now disabled is only removed.
      Remove(c);
      if (c->isActiveAndEnabled()) Create(c);
    }
  }
  SyncPoses();
}

void PhysicsWorld::Impl::SyncPoses() {
  // Nothing anywhere moved since the last look: every pose is still right. Queries ask for this
  // before each probe, and a scene of thousands of colliders must not be walked for each one.
  const std::uint64_t changes = Transform::changes();
  if (changes == syncedChanges) return;
  syncedChanges = changes;
  for (size_t i = 0; i < standalone.size(); ++i) {
    ColliderNative* n = standalone[i];
    Collider* c = n->owner;
    std::uint64_t stamp = PoseStamp(c->transform());
    if (stamp == n->stamp) continue;
    // Stored before the scale check, so a collider whose scale changed is queued once and not
    // again on later walks.
    n->stamp = stamp;
    if (!n->object) continue;
    if (!dynamic_cast<CharacterController*>(c) && !(c->transform()->lossyScale() == n->scale)) {
      MarkDirty(c);  // rebuilt with the new scale at the next sync
      continue;
    }
    n->object->setWorldTransform(PoseOf(c->transform()) * n->offset);
    world.updateSingleAabb(n->object.get());
  }
  for (BodyNative* b : bodies) {
    std::uint64_t stamp = PoseStamp(b->owner->transform());
    if (stamp == b->stamp) continue;
    b->stamp = stamp;
    btTransform pose = PoseOf(b->owner->transform());
    if (b->owner->isKinematic()) {
      // Bullet reads a kinematic body's pose from its motion state and derives its velocity from
      // the distance to the interpolation pose, so that pose is left alone here.
      b->motion->setWorldTransform(pose);
      b->body->setWorldTransform(pose);
    } else {
      // Moved by hand: teleport.
      b->body->setWorldTransform(pose);
      // The interpolation pose jumps along, so Bullet has no stretch to smooth over between the
      // old place and the new one.
      b->body->setInterpolationWorldTransform(pose);
      b->motion->setWorldTransform(pose);
      b->body->activate(true);
    }
    if (b->inWorld) world.updateSingleAabb(b->body.get());
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  Sync();
  // Bullet's own setter passes over sleeping bodies, so each body in the world that uses gravity
  // is told directly as well.
  if (!(FromBt(world.getGravity()) == settings.gravity)) {
    world.setGravity(ToBt(settings.gravity));
    for (BodyNative* b : bodies)
      if (b->owner->useGravity() && b->inWorld) b->body->setGravity(ToBt(settings.gravity));
  }
  // Taken before the solver changes it, so a collision can report the speed at which the two met
  // and not what was left afterwards.
  for (BodyNative* b : bodies) b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
  // Zero substeps makes Bullet advance by exactly dt once, without saving up or splitting time.
  // The poses are written back before the reports, so callbacks see Transforms from after the
  // step.
  world.stepSimulation(dt, 0);
  WriteBack();
  ReportContacts();
}

void PhysicsWorld::Impl::WriteBack() {
  for (BodyNative* b : bodies) {
    // Sleeping bodies have not moved, and kinematic ones take their pose from the Transform and
    // not the other way round.
    if (!b->inWorld || b->owner->isKinematic() || !b->body->isActive()) continue;
    const btTransform& w = b->body->getWorldTransform();
    Transform* t = b->owner->transform();
    t->SetPosition(FromBt(w.getOrigin()));
    if (!b->owner->freezeRotation()) t->SetRotation(FromBt(w.getRotation()));
    // Takes note of its own change; otherwise SyncPoses would see a Transform moved by hand,
    // teleport the body and wake it.
    b->stamp = PoseStamp(t);
  }
}

// ---------------------------------------------------------------------------------------------
// Contacts.

namespace {
bool IsDynamic(const Collider* c) {
  Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
  return rb && !rb->isKinematic();
}
// Bodies answer with their speed from before the step, controllers with their own velocity, and
// anything else counts as still.
Vector3 VelocityOf(const Collider* c) {
  Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
  if (rb) return rb->native() ? rb->native()->velocityBeforeStep : rb->velocity();
  if (auto* cc = dynamic_cast<const CharacterController*>(c)) return cc->velocity();
  return {};
}
void SendTo(GameObject* go, const std::function<void(Component*)>& call) {
  if (!go || !go->activeInHierarchy()) return;
  // A callback may send again (a trigger that moves a body into another): the outer call keeps
  // the shared buffer, an inner one uses its own.
  static std::vector<Ref<Component>> s_Targets;
  static bool s_InUse = false;
  std::vector<Ref<Component>> own;
  std::vector<Ref<Component>>& targets = s_InUse ? own : s_Targets;
  const bool outer = !s_InUse;
  s_InUse = true;
  targets.clear();
  // The components are copied into weak references first, since a callback may add or destroy
  // some; each is checked again just before its call.
  for (auto& c : go->components()) targets.emplace_back(c.get());
  for (auto& r : targets)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) call(c);
  if (outer) {
    targets.clear();
    s_InUse = false;
  }
}
}  // namespace

PairState& PhysicsWorld::Impl::PairList::FindOrAdd(PairKey key) {
  for (size_t i = 0; i < count; ++i)
    if (slots[i].key == key) return slots[i].state;
  // Growing may move the slots, so a reference returned earlier must not be used after another
  // call. A reused slot keeps the storage of its contacts.
  if (count == slots.size()) Reserve(count + 1);
  PairSlot& slot = slots[count++];
  slot.key = key;
  PairState& p = slot.state;
  p.a.Reset();
  p.b.Reset();
  p.trigger = p.solid = false;
  p.contacts.clear();
  p.relativeVelocity = p.impulse = Vector3{};
  return p;
}

const PairState* PhysicsWorld::Impl::PairList::Find(PairKey key) const {
  // Only the first count slots are in use, and they must have been sorted, as this is a binary
  // search.
  auto end = slots.begin() + static_cast<std::ptrdiff_t>(count);
  auto it = std::lower_bound(slots.begin(), end, key, [](const PairSlot& s, const PairKey& k) { return s.key < k; });
  return it != end && it->key == key ? &it->state : nullptr;
}

void PhysicsWorld::Impl::PairList::Reserve(size_t n) {
  slots.reserve(n);
  // Room for a manifold's worth of points at once, rather than growing as bodies press harder.
  while (slots.size() < n) slots.emplace_back().state.contacts.reserve(8);
}

void PhysicsWorld::Impl::PairList::Sort() {
  std::sort(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(count),
            [](const PairSlot& x, const PairSlot& y) { return x.key < y.key; });
}

void PhysicsWorld::Impl::ReportContacts() {
  PairList& now = pairsNow;
  // Only the count is reset; the slots and their buffers stay for reuse.
  now.count = 0;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = pm->getBody0();
    const btCollisionObject* o1 = pm->getBody1();
    // Asked again because a manifold can be older than a change of layers or ignored pairs.
    if (pm->getNumContacts() == 0 || !ShouldCollide(o0, o1)) continue;
    bool triggerObjects = IsTriggerObject(o0) || IsTriggerObject(o1);
    for (int j = 0, nc = pm->getNumContacts(); j < nc; ++j) {
      const btManifoldPoint& pt = pm->getContactPoint(j);
      // Solid shapes may be apart by up to 0.01 and still count as touching, while a trigger has
      // to be reached: a gap of 0.005 passes for the first and not for the second.
      if (pt.getDistance() > (triggerObjects ? 0.f : 0.01f)) continue;
      Collider* c0 = Resolve(o0, pt.m_index0);
      Collider* c1 = Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // The lower id becomes a, so a pair has the same key whichever way round Bullet gives it: 9
      // and 4 are stored as (4, 9). Points and normals are swapped to match.
      bool swap = c1->instanceId() < c0->instanceId();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      PairState& p = now.FindOrAdd({a->instanceId(), b->instanceId()});
      // An empty reference marks a slot just added, so this runs at the pair's first contact point
      // only.
      if (!p.a) {
        p.a.Reset(a);
        p.b.Reset(b);
        p.trigger = a->isTrigger() || b->isTrigger();
        p.solid = !p.trigger && (IsDynamic(a) || IsDynamic(b));
      }
      if (p.trigger || !p.solid) continue;
      Vector3 onA = FromBt(swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA);
      // Bullet's normal points from body1 toward body0.
      Vector3 n = FromBt(pt.m_normalWorldOnB);
      Vector3 normalForA = swap ? -n : n;
      p.contacts.push_back({onA, normalForA, a, b, pt.getDistance()});
      // Adds up the push on a over all contact points; Deliver negates it for b.
      p.impulse += normalForA * pt.getAppliedImpulse();
      if (p.contacts.size() == 1) p.relativeVelocity = VelocityOf(b) - VelocityOf(a);
    }
  }
  // Pairs of sleeping bodies are not re-examined by Bullet; they still touch.
  const size_t seen = now.count;
  for (size_t i = 0; i < pairs.count; ++i) {
    const PairKey key = pairs.slots[i].key;
    const PairState& old = pairs.slots[i].state;
    bool found = false;
    for (size_t j = 0; j < seen && !found; ++j) found = now.slots[j].key == key;
    if (found) continue;
    Collider* a = old.a.get();
    Collider* b = old.b.get();
    // A collider taken out of the world is not carried over, so its pairs end in an exit.
    if (!a || !b || !a->native() || !b->native()) continue;
    auto asleep = [](Collider* c) {
      Rigidbody* rb = c->attachedRigidbody();
      if (dynamic_cast<CharacterController*>(c)) return false;
      // Without a body, a still collider counts as asleep and a kinematic one does not.
      if (!rb) return !c->native()->kinematic;
      return rb->native() && rb->native()->inWorld && !rb->native()->body->isActive();
    };
    if (asleep(a) && asleep(b)) now.FindOrAdd(key) = old;
  }
  // Must come before the lists below: Find needs sorted slots, and sorting later would move the
  // slots they point to.
  now.Sort();
  entered.clear();
  stayed.clear();
  exited.clear();
  // If the old pairs were (1,2) and (1,3) and the new ones are (1,3) and (2,3), then (2,3) has
  // entered, (1,3) has stayed and (1,2) has exited.
  for (size_t i = 0; i < now.count; ++i)
    (pairs.Find(now.slots[i].key) ? stayed : entered).push_back(&now.slots[i].state);
  for (size_t i = 0; i < pairs.count; ++i)
    if (!now.Find(pairs.slots[i].key)) exited.push_back(&pairs.slots[i].state);
  // The last step's list stays alive (as the spare) while its exits are delivered.
  std::swap(pairs, pairsNow);
  // The swap exchanges the buffers and not the slots in them, so the gathered pointers stay good.
  // Exits go out before enters.
  for (auto* p : exited) Deliver(*p, 2);
  for (auto* p : entered) Deliver(*p, 0);
  for (auto* p : stayed)
    if (p->trigger) Deliver(*p, 1);
}

// Phase 0 is enter, 1 is stay and 2 is exit. Each side's callbacks go to the collider's object
// and, if that is another one, to its body's object.
void PhysicsWorld::Impl::Deliver(const PairState& p, int phase) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  if (!a || !b) return;  // a destroyed collider takes its contacts with it
  if (!p.trigger && !p.solid) return;
  auto receivers = [](Collider* c) {
    std::array<GameObject*, 2> out{c->gameObject(), nullptr};
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject()) out[1] = rb->gameObject();
    return out;
  };
  if (p.trigger) {
    auto send = [phase](Collider* self, Collider* other, GameObject* go) {
      SendTo(go, [&](Component* comp) {
        // An earlier callback may have destroyed the other collider, so this is asked before each
        // call.
        if (!other->IsAlive()) return;
        if (phase == 0) comp->OnTriggerEnter(other);
        else if (phase == 1) comp->OnTriggerStay(other);
        else comp->OnTriggerExit(other);
      });
      (void)self;
    };
    for (GameObject* go : receivers(a)) send(a, b, go);
    for (GameObject* go : receivers(b)) send(b, a, go);
    return;
  }
  if (phase == 1) return;
  // Bodies touch and part all through play (creatures bumping into the player): the two records
  // handed to the receivers keep their contacts' storage from one delivery to the next. A
  // receiver's callback may deliver again (a body moved in it), so each depth has its own pair.
  thread_local std::vector<std::unique_ptr<Collision[]>> records;
  thread_local std::size_t depth = 0;
  if (depth == records.size()) records.push_back(std::make_unique<Collision[]>(2));
  // The records are held by pointer, so these references stay good when a nested delivery makes
  // the list grow.
  Collision& forA = records[depth][0];
  Collision& forB = records[depth][1];
  struct Nest {
    std::size_t& d;
    // Lowers the depth on every way out of the function, so the next delivery uses the same pair
    // of records again.
    ~Nest() { --d; }
  } nest{++depth};
  forA.collider = b;
  forA.rigidbody = b->attachedRigidbody();
  forA.relativeVelocity = p.relativeVelocity;
  forA.impulse = p.impulse;
  forA.contacts.assign(p.contacts.begin(), p.contacts.end());
  // The second record is the mirror of the first, so each receiver reads it from its own side: an
  // impulse of (0, 5, 0) on a is (0, -5, 0) for b, and the contact normals turn round too.
  forB.collider = a;
  forB.rigidbody = a->attachedRigidbody();
  forB.relativeVelocity = -p.relativeVelocity;
  forB.impulse = -p.impulse;
  forB.contacts.clear();
  for (const ContactPoint& c : p.contacts) forB.contacts.push_back({c.point, -c.normal, b, a, c.separation});
  for (GameObject* go : receivers(a))
    SendTo(go, [&](Component* comp) { phase == 0 ? comp->OnCollisionEnter(forA) : comp->OnCollisionExit(forA); });
  for (GameObject* go : receivers(b))
    SendTo(go, [&](Component* comp) { phase == 0 ? comp->OnCollisionEnter(forB) : comp->OnCollisionExit(forB); });
}

}  // namespace Thornvale
