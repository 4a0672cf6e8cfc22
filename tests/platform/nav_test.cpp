/*
 * Tests navigation from collected collider geometry to built mesh, path and point queries, walking
 * agents, serialization, caching and the debug overlay. A test lays out box colliders and turns
 * them into a mesh, either directly through the fixture or through a surface component, and the
 * resulting mesh becomes the static active one that queries and agents use. The active mesh and
 * the surfaces' memory cache outlive a single test, so the fixture clears both. Agents, surfaces
 * and the overlay advance with Step, so their results are read after stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/data/content_cache.h"
#include "platform/nav/nav_debug_overlay.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// A 40 m square floor with a wall across the middle (x = 0, z from -8 to 8): walking from the
// west half to the east half means going round one of the wall's ends.
class NavTest : public Testing::EngineTest {
 protected:
  // Clearing on entry keeps a mesh left in memory by another test of this process from answering
  // here, which would upset the expectations on fromCache.
  NavTest() { NavMeshSurface::ClearMemoryCache(); }
  ~NavTest() override {
    // The active mesh is static. Left set, it would answer the next test's queries, and the
    // overlay test would no longer start with nothing to draw.
    NavMesh::SetActive(nullptr);
    NavMeshSurface::ClearMemoryCache();
  }
  // The position is the box's centre and the size its full extent, so a box 1 high at y = -0.5 has
  // its top at y = 0.
  void Box(Vector3 pos, Vector3 size) {
    GameObject* go = Create("Box");
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
  }
  void FloorWithWall() {
    // The floor reaches 20 m each way with its top at y = 0. The wall fills x from -0.5 to 0.5 and
    // stands 3 m high, leaving 12 m of open floor beyond each end.
    Box({0, -0.5f, 0}, {40, 1, 40});
    Box({0, 1.5f, 0}, {1, 3, 16});
  }
  // Builds on the calling thread from the colliders present at this moment, so call it after the
  // layout is done: a box added later is not in the mesh. A failed build is reported with EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  NavMeshDataRef BuildNow() {
    std::string error;
    NavMeshBuildSettings s;
    s.cellSize = 0.25f;
    s.tileSize = 64;
    NavMeshDataRef data = NavMesh::Build(NavGeometry::Collect(scene()), s, {}, error);
    EXPECT_TRUE(data) << error;
    NavMesh::SetActive(data);
    return data;
  }
};

TEST_F(NavTest, PathGoesRoundTheWallAndEndsAtTheTarget) {
  FloorWithWall();
  BuildNow();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Start, end and at least one turn. A path straight through the wall would have only two
  // corners.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -10, 0.3f);
  EXPECT_NEAR(path.corners.back().x, 10, 0.3f);
  // Some corner lies past an end of the wall, and the path is longer than the straight line.
  const bool rounds = std::any_of(path.corners.begin(), path.corners.end(),
                                  [](Vector3 c) { return std::abs(c.z) > 8.f; });
  EXPECT_TRUE(rounds);
  // The straight line is 20 m. Even the tightest way round, touching (0, 8), is 2 * sqrt(10² +
  // 8²), about 25.6 m, so 22 m is a loose lower bound.
  EXPECT_GT(path.Length(), 20.f + 2.f);
}

TEST_F(NavTest, PointsOffTheMeshSnapToTheNearestPoint) {
  FloorWithWall();
  BuildNow();
  struct Case {
    Vector3 from;
    float maxDistance;
    bool found;
  };
  // Above the floor; inside the wall (the mesh is outside it, kept an agent's radius away); far
  // away from everything.
  for (Case c : {Case{{5, 2, 5}, 3, true}, Case{{0, 0, 0}, 3, true}, Case{{80, 0, 80}, 3, false}}) {
    // The first point is 2 m above the floor and so within its 3 m reach. The last lies 60 m
    // beyond the floor's edge on both axes, so nothing is in range.
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.maxDistance), c.found) << c.from.x;
    if (!c.found) continue;
    // A height near 0 also rules out a snap to the top of the wall, 3 m up.
    EXPECT_NEAR(hit.position.y, 0, 0.3f);
    EXPECT_LE(hit.distance, c.maxDistance);
    if (c.from.x == 0) {
      EXPECT_GE(std::abs(hit.position.x), 0.5f + 0.3f);  // wall half width + radius
    }
  }
}

TEST_F(NavTest, AgentWalksRoundTheWallToAPointBehindIt) {
  FloorWithWall();
  BuildNow();
  GameObject* walker = Create("Walker");
  walker->transform()->SetPosition({-6, 0, 0});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  agent->speed = 4;
  agent->stoppingDistance = 0.5f;
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  // Starts larger than any distance the walk can give, so the first sample beside the wall
  // replaces it.
  float nearestToWall = 100;
  // The bound is 600 steps of 0.02 s, or 12 s. At 4 m/s that covers 48 m, while the way round is
  // about 20 m. The 0.6 m limit leaves 0.1 m of slack over the stopping distance, since the agent
  // may halt before the exact target.
  for (int i = 0; i < 600 && Vector3::Distance(walker->transform()->position(), {6, 0, 0}) > 0.6f; ++i) {
    Step();
    const Vector3 p = walker->transform()->position();
    // Only positions alongside the wall count. Past its ends the agent has to cross x = 0, which
    // would otherwise bring the minimum down to nothing.
    if (std::abs(p.z) < 8) nearestToWall = std::min(nearestToWall, std::abs(p.x));
  }
  const Vector3 end = walker->transform()->position();
  EXPECT_LT(Vector3::Distance(end, {6, 0, 0}), 0.6f);
  EXPECT_GT(nearestToWall, 0.5f);  // never went through the wall
  // The loop ends as soon as the agent is close enough, perhaps still moving, so it gets another
  // 0.6 s to come to rest.
  Step(30);
  EXPECT_LT(agent->velocity().magnitude(), 0.2f);
  EXPECT_LE(agent->remainingDistance(), 0.6f);
  EXPECT_FALSE(agent->pathPending());
}

TEST_F(NavTest, AgentsKeepApartWhileCrossing) {
  Box({0, -0.5f, 0}, {40, 1, 40});
  BuildNow();
  NavMeshAgent* a = nullptr;
  NavMeshAgent* b = nullptr;
  // The tuples carry the addresses of the outer pointers, so the loop body fills in a and b for
  // the checks below. The agents start 16 m apart on nearly the same line, and the 0.1 m shift in
  // z keeps the meeting from being perfectly symmetrical.
  for (auto [agent, from, to] : {std::tuple{&a, Vector3{-8, 0, 0}, Vector3{8, 0, 0}},
                                 std::tuple{&b, Vector3{8, 0, 0.1f}, Vector3{-8, 0, 0.1f}}}) {
    GameObject* go = Create("Walker");
    go->transform()->SetPosition(from);
    *agent = go->AddComponent<NavMeshAgent>();
    (*agent)->SetDestination(to);
  }
  float closest = 100;
  // 300 steps are 6 s, in which each agent has to cover at least 15 m of its 16 m to pass the
  // final checks.
  for (int i = 0; i < 300; ++i) {
    Step();
    closest = std::min(closest, Vector3::Distance(a->transform()->position(), b->transform()->position()));
  }
  EXPECT_GT(closest, 0.7f);  // two radii are 1 m; head-on they pass, they do not meet
  EXPECT_LT(Vector3::Distance(a->transform()->position(), {8, 0, 0}), 1.f);
  EXPECT_LT(Vector3::Distance(b->transform()->position(), {-8, 0, 0.1f}), 1.f);
}

TEST_F(NavTest, AgentMadeBeforeTheMeshWaitsThenWarpsAndTurns) {
  FloorWithWall();
  GameObject* walker = Create("Walker");
  walker->transform()->SetPosition({-6, 0, -12});
  auto* agent = walker->AddComponent<NavMeshAgent>();
  // No mesh is active yet, so the request can only be kept as pending. The row z = -12 lies 4 m
  // past the wall's end, which leaves a straight way east once there is a mesh.
  agent->SetDestination({6, 0, -12});
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(agent->isOnNavMesh());
  BuildNow();
  // Called without a Step after the build, so the warp has to work against the new mesh at once.
  EXPECT_TRUE(agent->Warp({-4, 0, -12}));
  EXPECT_NEAR(walker->transform()->position().x, -4, 0.3f);
  Step(20);
  EXPECT_TRUE(agent->isOnNavMesh());
  // Moving east from the warp point shows that the destination given before the mesh existed is
  // still being followed.
  EXPECT_GT(walker->transform()->position().x, -4);
  // An x component above 0.5 means facing within 60 degrees of due east.
  EXPECT_GT(walker->transform()->forward().x, 0.5f);  // turned towards the east
}

TEST_F(NavTest, MeshBytesRoundTripAndDamageIsRefused) {
  FloorWithWall();
  NavMeshDataRef built = BuildNow();
  std::vector<std::uint8_t> bytes = NavMesh::Serialize(*built);
  std::string error;
  NavMeshDataRef loaded = NavMesh::Deserialize(bytes, error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(NavMesh::polygonCount(*loaded), NavMesh::polygonCount(*built));
  NavMeshPath path;
  // This overload takes the mesh to search, so the path comes from the loaded copy and not from
  // the active mesh, which is still the built one.
  EXPECT_TRUE(NavMesh::CalculatePath(*loaded, {-10, 0, 0}, {10, 0, 0}, path));

  std::vector<std::uint8_t> flipped = bytes;
  // Flipping one bit keeps the length the same, so a size check alone would not notice it. The cut
  // copy and the empty one cover wrong lengths.
  flipped[flipped.size() / 2] ^= 0x40;
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 3));
  for (const auto& bad : {flipped, cut, std::vector<std::uint8_t>{}}) {
    // Cleared for each input so that a message left by the previous one cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(NavMesh::Deserialize(bad, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(NavTest, SurfaceBuildsOnAWorkerThenComesFromTheCache) {
  FloorWithWall();
  const std::string dir = ::testing::TempDir() + "/navcache";
  // Entries left by an earlier run would let the first surface load its mesh when it is expected
  // to build one.
  std::filesystem::remove_all(dir);
  ContentCache::SetFolder(dir);
  auto MakeSurface = [&] {
    GameObject* go = Create("Navigation");
    auto* s = go->AddComponent<NavMeshSurface>();
    s->m_KeepInContentCache = true;
    return s;
  };
  // Steps frames while the worker builds and sleeps 2 ms between them, since stepping alone could
  // use up the 2000 rounds before the worker finishes. It also returns on failure or when the
  // rounds run out, so callers must check isReady themselves.
  auto WaitForBuild = [&](NavMeshSurface* s) {
    for (int i = 0; i < 2000 && !s->isReady() && !s->failed(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  NavMeshSurface* first = MakeSurface();
  WaitForBuild(first);
  ASSERT_TRUE(first->isReady());
  EXPECT_FALSE(first->fromCache());
  EXPECT_EQ(first->progress(), 1.f);
  // A surface that becomes ready also makes its mesh the active one.
  EXPECT_EQ(NavMesh::Active(), first->data());

  // Same geometry: from memory at once; after forgetting memory, from disk at once.
  NavMeshSurface* second = MakeSurface();
  // One frame and no waiting: a cached mesh has to be ready this soon, which tells it apart from a
  // build on the worker.
  Step();
  EXPECT_TRUE(second->isReady() && second->fromCache());
  NavMeshSurface::ClearMemoryCache();
  NavMeshSurface* third = MakeSurface();
  Step();
  EXPECT_TRUE(third->isReady() && third->fromCache());
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, path));

  // A damaged entry on disk is not trusted: the mesh is built again, and kept again.
  std::vector<std::filesystem::path> entries;
  // Only files with the mesh prefix are counted, so anything else the cache keeps in the folder
  // does not matter.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("navmesh-", 0) == 0) entries.push_back(e.path());
  // Three surfaces over the same geometry share one entry.
  ASSERT_EQ(entries.size(), 1u);
  {
    // Opening with both in and out keeps the existing contents, where out alone would empty the
    // file. One byte in the middle is overwritten, and the enclosing scope closes the file before
    // the next surface reads it.
    std::fstream f(entries[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(entries[0]) / 2));
    f.put('\x5a');
  }
  // Without this the mesh would come from memory and the damaged entry would never be read.
  NavMeshSurface::ClearMemoryCache();
  NavMeshSurface* rebuilt = MakeSurface();
  Step();
  EXPECT_FALSE(rebuilt->isReady());
  WaitForBuild(rebuilt);
  ASSERT_TRUE(rebuilt->isReady());
  EXPECT_FALSE(rebuilt->fromCache());
  // Memory is emptied again so that this hit can only come from disk, which shows the rebuilt mesh
  // replaced the damaged entry.
  NavMeshSurface::ClearMemoryCache();
  NavMeshSurface* again = MakeSurface();
  Step();
  EXPECT_TRUE(again->isReady() && again->fromCache());

  // Different geometry, different mesh.
  Box({10, 1, 10}, {2, 2, 2});
  NavMeshSurface* fourth = MakeSurface();
  Step();
  EXPECT_NE(fourth->geometryHash(), first->geometryHash());
  EXPECT_FALSE(fourth->isReady());
  // The cache folder is a static setting, so it is pointed away from the directory before that is
  // deleted.
  ContentCache::SetFolder({});
  std::filesystem::remove_all(dir);
}

// A cached mesh is looked up by a key made from the colliders without collecting their
// triangles: it must change exactly when the triangles would, for every kind of solid.
TEST_F(NavTest, TheGeometryKeyChangesExactlyWhenTheCollectedTrianglesDo) {
  FloorWithWall();
  // Returns a new object on each call. Passing 0.6 twice therefore gives equal heights at
  // different addresses, which a key made from the pointer would wrongly treat as a change.
  auto Heights = [](float middle) {
    auto h = std::make_shared<TerrainHeights>();
    h->resolutionX = h->resolutionZ = 3;
    h->size = {8, 2, 8};
    h->heights = {0, 0.1f, 0, 0.2f, middle, 0.2f, 0, 0.1f, 0};
    return h;
  };
  GameObject* ground = Create("Ground");
  ground->transform()->SetPosition({-30, 0, -30});
  auto* terrain = ground->AddComponent<TerrainCollider>();
  terrain->SetTerrainData(Heights(0.5f));
  GameObject* holder = Create("Holder");
  holder->transform()->SetPosition({12, 0, 12});
  auto rockMesh = std::make_shared<PhysicsMesh>();
  rockMesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  rockMesh->indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
  // The rock hangs under a holder so that a case can turn the parent alone. The key has to take in
  // the world transform, not just the collider's own one.
  Create("Rock", holder->transform())->AddComponent<MeshCollider>()->SetMesh(rockMesh);
  auto* ball = Create("Ball")->AddComponent<SphereCollider>();
  auto* post = Create("Post")->AddComponent<CapsuleCollider>();
  Transform* wall = nullptr;
  // Floor and wall are both named "Box", so height picks the wall: its centre is at y = 1.5 and
  // the floor's at -0.5.
  for (GameObject* root : scene().rootObjects())
    if (root->name() == "Box" && root->transform()->position().y > 1) wall = root->transform();
  ASSERT_NE(wall, nullptr);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool changesTriangles;
  };
  // The cases run in order on one scene and their changes add up. "The same heights again" means
  // something only because the case before it has already set 0.6.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a trigger is added", [&] { Create("Zone")->AddComponent<BoxCollider>()->SetTrigger(true); }, false},
      {"the wall moves", [&] { wall->SetPosition({0, 1.5f, 0.25f}); }, true},
      {"the wall grows", [&] { wall->GetComponent<BoxCollider>()->SetSize({1, 3, 18}); }, true},
      {"a terrain height", [&] { terrain->SetTerrainData(Heights(0.6f)); }, true},
      {"the same heights again", [&] { terrain->SetTerrainData(Heights(0.6f)); }, false},
      {"the rock's parent turns", [&] { holder->transform()->SetRotation(Quaternion::Euler(0, 30, 0)); }, true},
      {"the ball's radius", [&] { ball->SetRadius(0.75f); }, true},
      {"the post is switched off", [&] { post->SetEnabled(false); }, true},
      {"a body's collider", [&] {
         // A collider that belongs to a Rigidbody is left out of the collected geometry, so
         // neither the key nor the triangles may change.
         GameObject* crate = Create("Crate");
         crate->AddComponent<Rigidbody>();
         crate->AddComponent<BoxCollider>();
       }, false},
  };
  for (const Case& c : cases) {
    // Two checks are needed. The first ties the key to the triangles, and the second compares it
    // with the expected answer, since a change missed by both hashes would pass the first.
    const std::uint64_t keyBefore = NavGeometry::Key(scene()), trianglesBefore = NavGeometry::Collect(scene()).Hash();
    c.change();
    const bool keyChanged = NavGeometry::Key(scene()) != keyBefore;
    EXPECT_EQ(keyChanged, NavGeometry::Collect(scene()).Hash() != trianglesBefore) << c.what;
    EXPECT_EQ(keyChanged, c.changesTriangles) << c.what;
  }
}

TEST_F(NavTest, OverlayDrawsTheMeshAndAgentPaths) {
  FloorWithWall();
  GameObject* go = Create("Overlay");
  auto* overlay = go->AddComponent<NavMeshDebugOverlay>();
  Step();
  EXPECT_EQ(overlay->linesDrawn(), 0);
  BuildNow();
  Step();
  // Line count for the mesh alone. The walker is all that is added afterwards, so any increase
  // comes from its path.
  const int meshOnly = overlay->linesDrawn();
  EXPECT_GT(meshOnly, 30);
  GameObject* walker = Create("Walker");
  walker->transform()->SetPosition({-6, 0, 0});
  walker->AddComponent<NavMeshAgent>()->SetDestination({6, 0, 0});
  Step(3);
  EXPECT_GT(overlay->linesDrawn(), meshOnly);
}

}  // namespace
}  // namespace Thornvale
