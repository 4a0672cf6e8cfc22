/*
 * Tests rigid bodies, scene queries, contact events and the character controller against
 * distances, speeds and counts worked out by hand. The tests place colliders, advance the engine
 * in steps of 0.02 s, then read transforms, query results or what a logging component on the
 * object has gathered. One such component records trigger and collision callbacks, another the
 * hits a controller reports while moving. Gravity, the trigger setting for queries and the layer
 * matrix are static, so a change to them has to be undone before the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

class PhysicsTest : public Testing::EngineTest {
 protected:
  // Runs even when a failed ASSERT leaves a test early, so gravity and the trigger setting always
  // return to these values. The layer matrix is not covered here: a test that changes it has to
  // restore it itself.
  ~PhysicsTest() override {
    Physics::SetQueriesHitTriggers(true);
    Physics::SetGravity({0, -9.81f, 0});
  }
  // Makes a collider without a Rigidbody, so it stays where it is put. The position is the centre
  // and the size the full extent. The collider is returned so that tests can compare it with hits
  // or reach its object.
  BoxCollider* Box(Vector3 pos, Vector3 size, const char* name = "Box") {
    GameObject* go = Create(name);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // The top is at y = 0 and the edges are 10 m from the origin.
  GameObject* Ground() { return Box({0, -0.5f, 0}, {20, 1, 20}, "Ground")->gameObject(); }
};

// Counts what physics reports to one object.
class ContactLog : public Component {
 public:
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0;
  // Kept as a copy so that tests can look at the contact after the callback has returned.
  Collision lastCollision;
  // Set on trigger enter only, and not owned.
  Collider* lastOther = nullptr;
  void OnTriggerEnter(Collider* other) override { ++triggerEnter; lastOther = other; }
  void OnTriggerStay(Collider*) override { ++triggerStay; }
  void OnTriggerExit(Collider*) override { ++triggerExit; }
  void OnCollisionEnter(const Collision& c) override { ++collisionEnter; lastCollision = c; }
  void OnCollisionExit(const Collision&) override { ++collisionExit; }
};

TEST_F(PhysicsTest, CapsuleBodyComesToRestOnBox) {
  Ground();
  GameObject* body = Create("Capsule");
  body->transform()->SetPosition({0, 3, 0});
  body->AddComponent<CapsuleCollider>();  // height 2, radius 0.5
  auto* rb = body->AddComponent<Rigidbody>();
  // Without this the capsule could tip over and lie on its side, with its centre at 0.5 m and not
  // at 1 m.
  rb->SetFreezeRotation(true);
  auto* log = body->AddComponent<ContactLog>();
  // The 2 m fall takes about 0.64 s, and the rest of the time lets the body settle.
  StepSeconds(4);
  EXPECT_NEAR(body->transform()->position().y, 1.f, 0.05f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
  // Exactly one enter means the contact was not lost and found again while settling.
  EXPECT_EQ(log->collisionEnter, 1);
  EXPECT_EQ(log->lastCollision.gameObject()->name(), "Ground");
  ASSERT_FALSE(log->lastCollision.contacts.empty());
  EXPECT_GT(log->lastCollision.contacts[0].normal.y, 0.9f);   // ground pushes up
  // Relative velocity is the other body's minus this one's. The capsule lands at about sqrt(2 *
  // 9.81 * 2) = 6.3 m/s downwards, which gives 0 - (-6.3) = +6.3 in y.
  EXPECT_GT(log->lastCollision.relativeVelocity.y, 3.f);  // the ground came up at it fast
}

TEST_F(PhysicsTest, ForcesAndImpulsesChangeVelocityByMode) {
  Physics::SetGravity({});
  // The expected value is the x velocity after one step. An impulse is divided by mass, 4 / 2 = 2,
  // while a velocity change ignores mass and stays 4.
  struct Case { ForceMode mode; float mass; Vector3 push; float expected; };
  const Case cases[] = {
      {ForceMode::Impulse, 2.f, {4, 0, 0}, 2.f},
      {ForceMode::VelocityChange, 2.f, {4, 0, 0}, 4.f},
      {ForceMode::Force, 2.f, {100, 0, 0}, 1.f},         // 100 N on 2 kg over one 0.02 s step
      {ForceMode::Acceleration, 2.f, {100, 0, 0}, 2.f},  // 100 m/s² over 0.02 s
  };
  for (const Case& c : cases) {
    GameObject* go = Create("Ball");
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(c.mass);
    rb->AddForce(c.push, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
    // Each ball is made at the origin, so the old one has to be gone at once or the next would
    // overlap it and be pushed away.
    scene().DestroyImmediate(go);
  }
}

TEST_F(PhysicsTest, BodyWithoutGravityFloatsAndKinematicBodyFollowsTransform) {
  GameObject* floating = Create("Floating");
  floating->AddComponent<SphereCollider>();
  floating->AddComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* moved = Create("Kinematic");
  moved->AddComponent<BoxCollider>();
  moved->AddComponent<Rigidbody>()->SetKinematic(true);
  moved->transform()->SetPosition({5, 0, 0});
  StepSeconds(1);
  EXPECT_NEAR(floating->transform()->position().y, 0.f, 1e-4f);
  EXPECT_NEAR(moved->transform()->position().y, 0.f, 1e-6f);
  // There is no Step between this move and the ray, so the query itself has to see the new pose.
  // The box's top is then at 2 + 0.5 = 2.5.
  moved->transform()->SetPosition({5, 2, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, moved->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, RaycastFindsNearestAndAllWithLayersAndTriggers) {
  // Along the ray the unit boxes cover these z ranges: Trigger 1 to 2, Near 2.5 to 3.5, Hidden 4
  // to 5 and Far 5.5 to 6.5.
  BoxCollider* near = Box({0, 0, 3}, Vector3::one(), "Near");
  BoxCollider* far = Box({0, 0, 6}, Vector3::one(), "Far");
  BoxCollider* trigger = Box({0, 0, 1.5f}, Vector3::one(), "Trigger");
  trigger->SetTrigger(true);
  BoxCollider* hidden = Box({0, 0, 4.5f}, Vector3::one(), "Hidden");
  hidden->gameObject()->SetLayer(LayerMask::IgnoreRaycast);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, Physics::DefaultRaycastLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, near);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

  // The global flag matters only for UseGlobal. The first two rows set it against the explicit
  // choice to show that the choice wins. Hidden is in none of the counts, so the totals are three
  // with the trigger and two without.
  struct Case { QueryTriggerInteraction q; bool global; Collider* first; size_t count; };
  const Case cases[] = {
      {QueryTriggerInteraction::Collide, false, trigger, 3},
      {QueryTriggerInteraction::Ignore, true, near, 2},
      {QueryTriggerInteraction::UseGlobal, true, trigger, 3},
      {QueryTriggerInteraction::UseGlobal, false, near, 2},
  };
  for (const Case& c : cases) {
    Physics::SetQueriesHitTriggers(c.global);
    auto all = Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 100, Physics::DefaultRaycastLayers, c.q);
    ASSERT_EQ(all.size(), c.count);
    EXPECT_EQ(all.front().collider, c.first);
    // Hits come back sorted by distance, nearest first.
    EXPECT_EQ(all.back().collider, far);
  }
  // This relies on the last case having left the global flag false: the trigger starting at 1 m is
  // then skipped, and the nearest solid is 2.5 m away.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 2.f));  // too short
  // The mask names only the layer that the default mask leaves out, so the ray passes the other
  // boxes and finds Hidden.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 100, LayerMask::Of(LayerMask::IgnoreRaycast)));
}

TEST_F(PhysicsTest, RaycastOnMeshReportsTriangleAndTerrainHeight) {
  auto mesh = std::make_shared<PhysicsMesh>();
  mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  // Two triangles split the square along the diagonal from (-1, -1) to (1, 1). The first covers
  // the side where x > z and the second the side where x < z, and both are wound to face up,
  // towards the rays.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  GameObject* floor = Create("MeshFloor");
  floor->AddComponent<MeshCollider>()->SetMesh(mesh);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.5f, 5, -0.5f}, Vector3::down(), hit));
  // The index counts triangles, not entries of the index array, so the second triangle is 1 and
  // not 3.
  EXPECT_EQ(hit.triangleIndex, 0);
  ASSERT_TRUE(Physics::Raycast({-0.5f, 5, 0.5f}, Vector3::down(), hit));
  EXPECT_EQ(hit.triangleIndex, 1);

  auto heights = std::make_shared<TerrainHeights>();
  heights->resolutionX = heights->resolutionZ = 3;
  heights->size = {20, 10, 20};
  // Nine samples 10 m apart, flat except for the middle one. The terrain's position is its corner,
  // so the peak stands at world (110, 110).
  heights->heights = {0, 0, 0, 0, 4, 0, 0, 0, 0};
  GameObject* terrain = Create("Terrain");
  terrain->transform()->SetPosition({100, 0, 100});
  terrain->AddComponent<TerrainCollider>()->SetTerrainData(heights);
  ASSERT_TRUE(Physics::Raycast({110, 50, 110}, Vector3::down(), hit));
  EXPECT_NEAR(hit.point.y, 4.f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({105, 50, 110}, Vector3::down(), hit));
  // Local (5, 10) is halfway between an edge sample of 0 and the peak of 4, which gives 2. The ray
  // is compared with SampleHeight, and SampleHeight with that number, so collision shape and
  // sampling must agree.
  EXPECT_NEAR(hit.point.y, heights->SampleHeight(5, 10), 1e-3f);
  EXPECT_NEAR(heights->SampleHeight(5, 10), 2.f, 1e-5f);
}

TEST_F(PhysicsTest, SphereCastReportsGeometryOverlappingTheStart) {
  BoxCollider* around = Box({0, 0, 0}, {2, 2, 2}, "Around");
  BoxCollider* ahead = Box({0, 0, 10}, {2, 2, 2}, "Ahead");
  std::vector<RaycastHit> hits;
  // The sphere starts inside Around, which reaches 1 m from the origin, and the near face of Ahead
  // is at z = 9.
  ASSERT_EQ(Physics::SphereCastAll({0, 0.5f, 0}, 0.5f, Vector3::forward(), hits, 20), 2);
  EXPECT_EQ(hits[0].collider, around);
  EXPECT_TRUE(hits[0].startedInside);
  EXPECT_EQ(hits[0].distance, 0.f);
  // A sphere that starts in overlap has no surface it ran into, so the normal is expected to point
  // back against the cast, at distance 0.
  EXPECT_EQ(hits[0].normal, Vector3::back());
  EXPECT_EQ(hits[1].collider, ahead);
  EXPECT_FALSE(hits[1].startedInside);
  // The distance is how far the centre travels, 9 - 0.5 = 8.5, while the hit point lies on the
  // face itself at z = 9.
  EXPECT_NEAR(hits[1].distance, 8.5f, 0.02f);
  EXPECT_NEAR(hits[1].point.z, 9.f, 0.02f);

  RaycastHit first;
  ASSERT_TRUE(Physics::SphereCast({0, 0.5f, 0}, 0.5f, Vector3::forward(), first, 20));
  EXPECT_EQ(first.collider, around);
  ASSERT_TRUE(Physics::SphereCast({0, 0, 3}, 0.5f, Vector3::forward(), first, 20));
  EXPECT_EQ(first.collider, ahead);
  // Around's face is at z = 1 and the sphere's edge starts at 2.5, so it would need 1.5 m to touch
  // and has only 1 m.
  EXPECT_FALSE(Physics::SphereCast({0, 0, 3}, 0.5f, Vector3::back(), first, 1.f));
}

TEST_F(PhysicsTest, OverlapsFindCollidersInSphereAndOrientedBox) {
  BoxCollider* a = Box({0, 0, 0}, Vector3::one(), "A");
  Box({3, 0, 0}, Vector3::one(), "B");
  // T begins at z = 0.7 and is within the 1 m sphere, while B begins at x = 2.5 and is out of
  // reach.
  BoxCollider* t = Box({0, 0, 1.2f}, Vector3::one(), "T");
  t->SetTrigger(true);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f, Physics::AllLayers, QueryTriggerInteraction::Ignore),
            std::vector<Collider*>{a});
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f, Physics::AllLayers, QueryTriggerInteraction::Collide).size(), 2u);
  // A long thin box along X reaches B only when it is not turned.
  EXPECT_EQ(Physics::OverlapBox({1.5f, 0, 0}, {2, 0.1f, 0.1f}).size(), 2u);
  // OverlapBox takes half extents, so unturned the probe spans x from -0.5 to 3.5. Turned by 90
  // degrees it lies along z at x from 1.4 to 1.6, in the gap between A, which ends at 0.5, and B.
  EXPECT_EQ(Physics::OverlapBox({1.5f, 0, 0}, {2, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0)).size(), 0u);
  EXPECT_EQ(Physics::OverlapBox({1.5f, 0, 0}, {2, 0.1f, 0.1f}, {}, LayerMask::Of(LayerMask::Water)).size(), 0u);
}

TEST_F(PhysicsTest, OverlapsFindABodyMadeOfSeveralColliders) {
  // A body's colliders are one compound shape; a query's probe meeting it must not be taken for a
  // collider of the scene.
  GameObject* crate = Create("Crate");
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  // The parts are 0.9 wide and centred 1 m apart, which leaves a gap of 0.1 m at x = 0.
  for (float x : {-0.5f, 0.5f}) {
    GameObject* part = Create("Part", crate->transform());
    part->transform()->SetLocalPosition({x, 0, 0});
    part->AddComponent<BoxCollider>()->SetSize({0.9f, 1, 1});
  }
  Step();
  // The probe spans x from 0.3 to 0.7 and meets the right-hand part only. Reporting the whole body
  // here would give a wrong count.
  EXPECT_EQ(Physics::OverlapBox({0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, {}, Physics::AllLayers, QueryTriggerInteraction::Ignore).size(),
            1u);
  // Both parts are listed, one entry for each collider and not one for the body.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.f).size(), 2u);
}

TEST_F(PhysicsTest, TriggersEnterAndExitOnceEach) {
  BoxCollider* zone = Box({0, 0, 5}, {2, 2, 2}, "Zone");
  zone->SetTrigger(true);
  auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
  GameObject* mover = Create("Mover");
  mover->AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* rb = mover->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // The zone covers z from 4 to 6. With radius 0.25 the sphere overlaps it while its centre goes
  // from 3.75 to 6.25, which takes 0.5 s at 5 m/s, or about 25 steps. That is well above the five
  // stays asked for below.
  rb->SetVelocity({0, 0, 5});
  auto* moverLog = mover->AddComponent<ContactLog>();
  StepSeconds(2.5f);  // from z = 0 to z = 12.5, through the zone
  EXPECT_EQ(zoneLog->triggerEnter, 1);
  EXPECT_EQ(zoneLog->triggerExit, 1);
  EXPECT_GT(zoneLog->triggerStay, 5);
  // Both sides are told, although only the mover has a Rigidbody and only the zone is a trigger.
  EXPECT_EQ(moverLog->triggerEnter, 1);
  EXPECT_EQ(moverLog->triggerExit, 1);
  EXPECT_EQ(zoneLog->lastOther, mover->GetComponent<Collider>());
  EXPECT_EQ(zoneLog->collisionEnter, 0);
  EXPECT_NEAR(mover->transform()->position().z, 12.5f, 0.05f);  // triggers do not block
}

// A body gone to sleep on the still ground keeps touching it (no exit), and woken it leaves and
// lands again with the events of a fresh touch.
TEST_F(PhysicsTest, ABodyAsleepOnTheGroundStaysOnItAndWakesToLeaveIt) {
  Ground();
  GameObject* crate = Create("Crate");
  crate->transform()->SetPosition({0, 0.6f, 0});
  crate->AddComponent<BoxCollider>();
  auto* rb = crate->AddComponent<Rigidbody>();
  auto* log = crate->AddComponent<ContactLog>();
  StepSeconds(5);
  // The later checks are about waking a sleeping body, so there is no point in going on if it is
  // still awake.
  ASSERT_TRUE(rb->IsSleeping());
  EXPECT_EQ(log->collisionEnter, 1);
  EXPECT_EQ(log->collisionExit, 0);
  // The push also has to wake the body. At 6 m/s it is about 2.3 m up after 0.5 s and comes down
  // again after roughly 1.2 s, well within the steps that follow.
  rb->AddForce({0, 6, 0}, ForceMode::VelocityChange);
  StepSeconds(0.5f);
  EXPECT_GT(crate->transform()->position().y, 1.f);
  EXPECT_EQ(log->collisionExit, 1);
  StepSeconds(3);
  EXPECT_EQ(log->collisionEnter, 2);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

// Bodies the solver does not move meet still colliders without a word, unless one holds a
// trigger: a kinematic body carrying a trigger still hears of what it passes through.
TEST_F(PhysicsTest, KinematicAndStillCollidersReportOnlyTriggers) {
  // The last field is the expected number of enter events on the wall, and of exit events as well.
  struct Case {
    const char* name;
    bool carriedTrigger;
    int triggers;
  } cases[] = {{"solid through solid", false, 0}, {"trigger carried through solid", true, 1}};
  float x = 0;  // each case in its own place
  for (const Case& c : cases) {
    x += 20;
    BoxCollider* wall = Box({x, 0, 5}, {2, 2, 2}, "Wall");
    auto* wallLog = wall->gameObject()->AddComponent<ContactLog>();
    GameObject* cart = Create("Cart");
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* part = Create("Part");
    part->transform()->SetParent(cart->transform(), false);
    part->AddComponent<SphereCollider>()->SetTrigger(c.carriedTrigger);
    // The cart goes from z = 0 to z = 10 in steps of 0.1 m, right through the wall at 4 to 6. The
    // steps are small enough for the overlap to be seen, and the path ends well clear of the wall
    // so that the exit is seen too.
    for (int i = 0; i <= 100; ++i) {
      cart->transform()->SetPosition({x, 0, 0.1f * static_cast<float>(i)});
      Step();
    }
    EXPECT_EQ(wallLog->triggerEnter, c.triggers) << c.name;
    EXPECT_EQ(wallLog->triggerExit, c.triggers) << c.name;
    EXPECT_EQ(wallLog->collisionEnter, 0) << c.name;
  }
}

TEST_F(PhysicsTest, DisabledTriggerReportsExit) {
  BoxCollider* zone = Box({0, 0, 0}, {4, 4, 4}, "Zone");
  zone->SetTrigger(true);
  GameObject* visitor = Create("Visitor");
  visitor->AddComponent<SphereCollider>();
  visitor->AddComponent<Rigidbody>()->SetUseGravity(false);
  auto* log = visitor->AddComponent<ContactLog>();
  // Both objects are at the origin, so the overlap exists from the start and no movement is
  // needed.
  Step(3);
  ASSERT_EQ(log->triggerEnter, 1);
  // Nothing moves apart here. Switching the collider off has to end the overlap by itself and be
  // reported in the next step.
  zone->SetEnabled(false);
  Step();
  EXPECT_EQ(log->triggerExit, 1);
}

TEST_F(PhysicsTest, IgnoredCollisionLetsBodyFallThrough) {
  BoxCollider* floor = Box({0, -0.5f, 0}, {10, 1, 10}, "Floor");
  GameObject* ball = Create("Ball");
  ball->transform()->SetPosition({0, 2, 0});
  auto* sphere = ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  Physics::IgnoreCollision(sphere, floor);
  // Asked with the arguments swapped, since the ignored pair has no order.
  EXPECT_TRUE(Physics::GetIgnoreCollision(floor, sphere));
  StepSeconds(1.5f);
  // Free fall for 1.5 s covers about 11 m, ending near y = -9. Had the floor stopped the ball, it
  // would still be above 0.
  EXPECT_LT(ball->transform()->position().y, -2.f);
}

TEST_F(PhysicsTest, LayerCollisionMatrixSeparatesLayers) {
  Physics::IgnoreLayerCollision(LayerMask::Ragdoll, LayerMask::Default);
  Box({0, -0.5f, 0}, {10, 1, 10}, "Floor");
  GameObject* ball = Create("Ball");
  ball->SetLayer(LayerMask::Ragdoll);
  ball->transform()->SetPosition({0, 2, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  StepSeconds(1.5f);
  // Restored before the checks, as the matrix is static and the fixture does not reset it.
  Physics::IgnoreLayerCollision(LayerMask::Ragdoll, LayerMask::Default, false);
  EXPECT_LT(ball->transform()->position().y, -2.f);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  // An unknown name gives -1, which must not be used as a bit position. GetMask below skips such a
  // name and sets only bit 0 for Default and bit 4 for Water.
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::GetMask({"Default", "Water", "Nope"}).value, 0b10001u);
}

TEST_F(PhysicsTest, DestroyedColliderIsNoLongerHit) {
  BoxCollider* box = Box({0, 0, 3}, Vector3::one());
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
  scene().Destroy(box->gameObject());
  // Destroy, unlike DestroyImmediate, need not take effect on the spot, so the ray is cast only
  // after a step.
  Step();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward()));
}

// ---------------------------------------------------------------------------------------------
// Character controller

class Toucher : public Component, public ControllerColliderHitReceiver {
 public:
  // Grows with every Move and is never cleared, so a test sees all hits since the player was made.
  std::vector<ControllerColliderHit> hits;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

class ControllerTest : public PhysicsTest {
 protected:
  // The object's position is at the feet, and raising the centre by 1 m makes the capsule stand on
  // that point. Each call points toucher at the new player, so with two players only the later
  // one's hits are at hand.
  CharacterController* Player(Vector3 feet) {
    GameObject* go = Create("Player");
    go->transform()->SetPosition(feet);
    auto* cc = go->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    toucher = go->AddComponent<Toucher>();
    return cc;
  }
  // Moves for `seconds` at `velocity` (plus a small downward push), one Move per frame.
  void Walk(CharacterController* cc, Vector3 velocity, float seconds) {
    // Rounded rather than truncated: a quotient such as 0.1 / 0.02 may come out just under 5 in
    // floating point, and truncating would lose a step.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) {
      Step();
      // The steady 2 m/s downwards, 0.04 m per move, presses the controller onto the ground so
      // that it stays grounded and follows the surface. It does not build up as gravity would.
      cc->Move((velocity + Vector3{0, -2, 0}) * 0.02f);
    }
  }
  // Belongs to the player's GameObject and is null until Player has been called.
  Toucher* toucher = nullptr;
};

TEST_F(ControllerTest, StandsOnGroundAndSlidesAlongWall) {
  Ground();
  Box({0, 1, 3}, {10, 2, 1}, "Wall");  // wall face at z = 2.5
  CharacterController* cc = Player({0, 0.02f, 0});
  Walk(cc, {0, 0, 0}, 0.1f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, 0.f, 0.03f);
  // Without the wall this would end at x = 2, z = 4. The wall stops only the z part, at 2.5 - 0.5
  // = 2, and reaches to x = 5, so there is room to slide.
  Walk(cc, {2, 0, 4}, 1.f);  // diagonally into the wall
  Vector3 p = cc->transform()->position();
  EXPECT_NEAR(p.z, 2.f, 0.03f);  // capsule radius from the face
  EXPECT_GT(p.x, 1.5f);          // kept sliding sideways
  // The flags describe this one call, so it pushes straight at the wall with no downward part.
  unsigned flags = cc->Move({0, 0, 0.1f});
  EXPECT_TRUE(flags & CollisionSides);
  EXPECT_FALSE(flags & CollisionAbove);
  bool touchedWall = false;
  for (auto& h : toucher->hits) touchedWall |= h.gameObject()->name() == "Wall";
  EXPECT_TRUE(touchedWall);
}

TEST_F(ControllerTest, ClimbsLowStepsButNotHighOnes) {
  Ground();
  // Both steps begin at z = 2, with tops at 0.2 m and 0.5 m, one below and one above what the
  // controller climbs. The 4.5 m walk would take it well past the edge.
  Box({0, 0.1f, 4}, {2, 0.2f, 4}, "LowStep");
  Box({5, 0.25f, 4}, {2, 0.5f, 4}, "HighStep");
  CharacterController* low = Player({0, 0, 0});
  Walk(low, {0, 0, 3}, 1.5f);
  EXPECT_NEAR(low->transform()->position().y, 0.2f, 0.03f);
  EXPECT_GT(low->transform()->position().z, 3.f);
  CharacterController* high = Player({5, 0, 0});
  Walk(high, {0, 0, 3}, 1.5f);
  EXPECT_NEAR(high->transform()->position().y, 0.f, 0.03f);
  // Blocked by the step's face, the centre stops a radius short of it, at 2 - 0.5 = 1.5.
  EXPECT_LT(high->transform()->position().z, 1.6f);
}

TEST_F(ControllerTest, SlopeLimitStopsSteepClimbs) {
  Ground();
  // One angle on each side of the slope limit. The ramps stand 10 m apart so that neither player
  // touches the other's.
  for (float angle : {30.f, 60.f}) {
    SCOPED_TRACE(angle);
    float x = angle < 45 ? 0.f : 10.f;
    GameObject* ramp = Box({x, 0, 6}, {4, 0.2f, 8}, "Ramp")->gameObject();
    // The negative angle lifts the far end. The ramp turns about its centre at ground level, so
    // its near half sinks below the ground and the climb starts close to z = 6.
    ramp->transform()->SetRotation(Quaternion::Euler(-angle, 0, 0));
    CharacterController* cc = Player({x, 0, 0});
    Walk(cc, {0, 0, 3}, 3.f);
    float y = cc->transform()->position().y;
    // The 9 m walk goes about 3 m beyond the foot of the ramp. At 30 degrees that would be some
    // 1.7 m of height, so 1 m is a loose bound.
    if (angle < 45) EXPECT_GT(y, 1.f);
    else EXPECT_LT(y, 0.45f);  // no further than a step onto the foot of the ramp
  }
}

TEST_F(ControllerTest, CeilingReportsAboveAndVelocityIsActualMotion) {
  Ground();
  Box({0, 2.6f, 0}, {4, 0.2f, 4}, "Ceiling");
  CharacterController* cc = Player({0, 0, 0});
  Step();
  // Asks for 1 m upwards, but the ceiling's underside is at 2.5 m and the capsule is 2 m tall, so
  // only 0.5 m is free.
  unsigned flags = cc->Move({0, 1, 0});
  EXPECT_TRUE(flags & CollisionAbove);
  EXPECT_NEAR(cc->transform()->position().y, 0.5f, 0.03f);
  // Velocity comes from the distance actually moved: 0.5 m in 0.02 s is 25 m/s, not the 50 m/s
  // that was asked for.
  EXPECT_NEAR(cc->velocity().y, cc->transform()->position().y / 0.02f, 0.5f);
}

TEST_F(ControllerTest, ControllerEntersTriggersAndIsHitByRays) {
  Ground();
  BoxCollider* zone = Box({0, 1, 5}, {2, 2, 2}, "Zone");
  zone->SetTrigger(true);
  auto* log = zone->gameObject()->AddComponent<ContactLog>();
  CharacterController* cc = Player({0, 0, 0});
  // The walk is about 10 m and the zone covers z from 4 to 6, so the controller enters it and
  // leaves it again.
  Walk(cc, {0, 0, 4}, 2.5f);
  EXPECT_EQ(log->triggerEnter, 1);
  EXPECT_EQ(log->triggerExit, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(cc->transform()->position() + Vector3{0, 1, -5}, Vector3::forward(), hit));
  // The controller is itself a collider, so it can be hit by a ray and set off triggers without a
  // Rigidbody. The ray runs at 1 m, the middle of the capsule.
  EXPECT_EQ(hit.collider, cc);
}

TEST_F(ControllerTest, HitReportsBodyItTouches) {
  Ground();
  GameObject* crate = Box({0, 0.5f, 2}, Vector3::one(), "Crate")->gameObject();
  auto* body = crate->AddComponent<Rigidbody>();
  CharacterController* cc = Player({0, 0, 0});
  // The crate's near face is at z = 1.5, so contact comes after about 1 m of this 1.5 m walk.
  Walk(cc, {0, 0, 3}, 0.5f);
  bool sawCrate = false;
  // The ground is reported as well on the way, so hits are picked out by the crate's body.
  for (auto& h : toucher->hits)
    if (h.rigidbody == body) {
      sawCrate = true;
      EXPECT_GT(h.moveDirection.z, 0.5f);
    }
  EXPECT_TRUE(sawCrate);
}

}  // namespace
}  // namespace Thornvale
