// The renderer through the recording device: what a small scene submits, batching, indirect draws,
// culling, levels of detail and terrain data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/device/screen.h"
#include "platform/math/matrix.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/lod_group.h"
#include "platform/render/mesh.h"
#include "platform/render/mip_chain.h"
#include "platform/render/particle_system.h"
#include "platform/render/recording_device.h"
#include "platform/render/render_system.h"
#include "platform/render/terrain.h"
#include "platform/render/terrain_renderer.h"
#include "platform/render/texture.h"
#include "platform/math/random.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// A one by one square in the XY plane, centred on the origin. Each sub-mesh gets the same two
// triangles, so all of them share the four vertices and each has six indices.
std::shared_ptr<Mesh> Quad(const std::string& name, int subMeshes = 1) {
  auto m = std::make_shared<Mesh>(name);
  m->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  for (int s = 0; s < subMeshes; ++s) m->SetTriangles({0, 1, 2, 0, 2, 3}, s);
  return m;
}

// Gives each test a fresh renderer over a recording device and one camera. A test builds objects,
// calls Step() to run a frame, then reads from the device what that frame submitted.
class RenderTest : public Testing::EngineTest {
 protected:
  RenderTest() {
    // Render settings, shader globals and the screen size are static state, so a value left by an
    // earlier test, such as a fog density, would carry over into this one without these calls.
    RenderSettings::Reset();
    Shader::ResetGlobals();
    Screen::NotifySize(1280, 720);
    auto dev = std::make_unique<RecordingDevice>();
    // Take the raw pointer before the move below: the render system then owns the device, and dev
    // is null afterwards.
    device = dev.get();
    engine().AddSystem(std::make_unique<RenderSystem>(std::move(dev)));
    GameObject* cam = Create("World Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    // With no rotation the camera looks along +z, so objects at the origin are 10 units in front
    // of it and anything below z = -10 is behind it.
    cam->transform()->SetPosition({0, 0, -10});
  }

  // Materials pair with sub-meshes by index: the first material draws sub-mesh 0, the second
  // sub-mesh 1.
  GameObject* MeshObject(const char* name, Vector3 at, std::shared_ptr<Mesh> mesh,
                         std::vector<std::shared_ptr<Material>> materials) {
    GameObject* go = Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
    return go;
  }

  // Not owned: the device belongs to the render system and the camera to its game object, so both
  // pointers are good only while the engine keeps those alive.
  RecordingDevice* device = nullptr;
  Camera* camera = nullptr;
  std::shared_ptr<Material> lit = Material::Create("Thornvale/Lit", "Bark");
};

TEST_F(RenderTest, SmallSceneDrawsWhatIsVisibleWithOneDrawPerSubMesh) {
  auto leaves = Material::Create("Thornvale/LitCutout", "Leaves");
  MeshObject("Tree", {0, 0, 0}, Quad("TreeMesh", 2), {lit, leaves});
  // 20 units behind the camera, so the frustum rejects it, while the next two objects stand in
  // view and are left out for other reasons: a disabled renderer and a masked layer.
  MeshObject("Behind", {0, 0, -30}, Quad("BehindMesh"), {lit});
  GameObject* hidden = MeshObject("Hidden", {1, 0, 0}, Quad("HiddenMesh"), {lit});
  hidden->GetComponent<MeshRenderer>()->SetEnabled(false);
  GameObject* otherLayer = MeshObject("OtherLayer", {-1, 0, 0}, Quad("LayerMesh"), {lit});
  otherLayer->SetLayer(5);
  // Clears bit 5 alone, so the camera still sees the other layers, including the one the tree is
  // on.
  camera->cullingMask = ~(1 << 5);
  Step();

  // Both draws are the tree's, one for each sub-mesh. The assertions on size stop the test before
  // the indexing below could run past the end.
  ASSERT_EQ(device->draws().size(), 2u);
  auto tree = device->DrawsOfMesh("TreeMesh");
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0]->material, "Bark");
  EXPECT_EQ(tree[1]->material, "Leaves");
  EXPECT_EQ(tree[1]->subMesh, 1);
  EXPECT_EQ(tree[0]->camera, "World Camera");
  EXPECT_TRUE(hidden->GetComponent<MeshRenderer>() && !hidden->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(device->views().size(), 1u);
}

TEST_F(RenderTest, InstancedDrawsAreSplitIntoBatchesOfAtMostAThousand) {
  auto mesh = Quad("Grass");
  std::vector<Matrix4x4> matrices;
  // Rows of 50, 0.1 apart, so each instance has its own place and a matrix identifies its index:
  // number 1000 is at x = 0, z = 2, and number 2344, the last, at x = 4.4, z = 4.6.
  for (int i = 0; i < 2345; ++i) matrices.push_back(Matrix4x4::Translate({static_cast<float>(i % 50) * 0.1f, 0, static_cast<float>(i / 50) * 0.1f}));
  // Immediate draws belong to the frame they are made in: issue them from a component's Update.
  struct Drawer : Component {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> mat;
    // Points at the test's local vector, which has to outlive the Step() that runs Update.
    std::vector<Matrix4x4>* m;
    void Update() override { Graphics::DrawMeshInstanced(mesh, 0, mat, *m); }
  };
  auto* d = Create("Drawer")->AddComponent<Drawer>();
  d->mesh = mesh;
  d->mat = lit;
  d->m = &matrices;
  Step();
  auto draws = device->DrawsOfMesh("Grass");
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->instanceCount, 1000);
  EXPECT_EQ(draws[1]->instanceCount, 1000);
  // 2345 - 2 * 1000 = 345. The matrix checks below show that the batches keep the order: the
  // second starts at instance 1000 and the third ends with the last one.
  EXPECT_EQ(draws[2]->instanceCount, 345);
  EXPECT_EQ(draws[2]->matrices.back(), matrices.back());
  EXPECT_EQ(draws[1]->matrices.front(), matrices[1000]);
}

TEST_F(RenderTest, PropertyBlocksAreCopiedWhenTheDrawIsMade) {
  struct Drawer : Component {
    std::shared_ptr<Mesh> mesh = Quad("Rock");
    std::shared_ptr<Material> mat = Material::Create("Thornvale/Lit", "Stone");
    void Update() override {
      MaterialPropertyBlock block;
      block.SetColor("_Color", Color::red());
      Graphics::DrawMesh(mesh, Matrix4x4::identity(), mat, 0, nullptr, 0, &block);
      // The same block is changed after the first draw and destroyed when Update returns. A draw
      // that kept a reference instead of a copy could not still report red.
      block.SetColor("_Color", Color::blue());
      Graphics::DrawMesh(mesh, Matrix4x4::identity(), mat, 0, nullptr, 0, &block);
    }
  };
  Create("Drawer")->AddComponent<Drawer>();
  Step();
  auto draws = device->DrawsOfMesh("Rock");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->properties.GetColor("_Color"), Color::red());
  EXPECT_EQ(draws[1]->properties.GetColor("_Color"), Color::blue());
}

TEST_F(RenderTest, IndirectDrawTakesExactlyItsArgumentCount) {
  struct Drawer : Component {
    std::shared_ptr<Mesh> mesh = Quad("IndirectGrass");
    std::shared_ptr<Material> mat = Material::Create("Verdis/WindTree_Grass", "Grass");
    // Room for 100 instances, which is the ceiling the second half of the test runs into.
    std::shared_ptr<GraphicsBuffer> instances = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 100, 64);
    // One record of 20 bytes, the size of the five 32-bit values written in Update.
    std::shared_ptr<GraphicsBuffer> args = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::IndirectArguments, 1, 20);
    std::uint32_t count = 37;
    void Update() override {
      // The usual indexed indirect layout: indices per instance (6 for a quad), instance count,
      // first index, base vertex and first instance.
      std::vector<std::uint32_t> a = {6, count, 0, 0, 0};
      args->SetData(a);
      MaterialPropertyBlock block;
      block.SetBuffer("VERDIS_InstancePositionBuffer", instances);
      Graphics::DrawMeshInstancedIndirect(mesh, 0, mat, Bounds({0, 0, 0}, {10, 10, 10}), args, 0, &block);
    }
  };
  auto* d = Create("Drawer")->AddComponent<Drawer>();
  Step();
  auto draws = device->DrawsOfMesh("IndirectGrass");
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0]->indirect);
  EXPECT_EQ(draws[0]->instanceCount, 37);
  // More than the buffer holds is never drawn.
  d->count = 500;
  // The device reports the latest frame, so index 0 below is the draw made with the new count: 500
  // asked for, 100 drawn.
  Step();
  EXPECT_EQ(device->DrawsOfMesh("IndirectGrass")[0]->instanceCount, 100);
}

// Three bad calls, each logging one error: a sub-mesh index of 3 on a mesh that has one, a null
// mesh, and an argument buffer of 8 bytes where the five values need 20. The errors are counted
// without a Step(), so the refusal happens in the call itself.
TEST_F(RenderTest, BadDrawsAreRefusedWithAnError) {
  auto mesh = Quad("One");
  Graphics::DrawMesh(mesh, Matrix4x4::identity(), lit, 0, nullptr, 3);
  Graphics::DrawMesh(nullptr, Matrix4x4::identity(), lit);
  auto tiny = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::IndirectArguments, 1, 8);
  Graphics::DrawMeshInstancedIndirect(mesh, 0, lit, Bounds(), tiny);
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(RenderTest, FrustumPlanesCullBoxesOutsideTheView) {
  Plane planes[6];
  GeometryUtility::CalculateFrustumPlanes(*camera, planes);
  // The camera is at z = -10. The rejected boxes lie behind it, far to the side, and past the far
  // plane: z = 985 is 995 units away and still seen, z = 1100 is 1110 units away and is not.
  struct Case {
    Vector3 at;
    bool visible;
  } cases[] = {{{0, 0, 0}, true}, {{0, 0, -20}, false}, {{200, 0, 0}, false}, {{0, 0, 985}, true}, {{0, 0, 1100}, false}};
  for (auto& c : cases) EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Bounds(c.at, {1, 1, 1})), c.visible) << c.at.z;
}

// A renderer's world box is kept between frames; whatever moves it (its own transform, a parent,
// a new parent, another mesh or a mesh with new vertices) gives the box worked out afresh.
TEST_F(RenderTest, ARenderersBoxFollowsWhatMovesIt) {
  GameObject* parent = Create("Parent");
  GameObject* child = MeshObject("Child", {}, Quad("Quad"), {lit});
  child->transform()->SetParent(parent->transform(), false);
  GameObject* other = Create("Other");
  auto* renderer = child->GetComponent<MeshRenderer>();
  auto* filter = child->GetComponent<MeshFilter>();
  // The box worked out afresh: the mesh's box carried into the world.
  auto fresh = [&] {
    const Matrix4x4 m = child->transform()->localToWorldMatrix();
    const Bounds local = filter->sharedMesh->bounds();
    Bounds world;
    world.center = m.MultiplyPoint3x4(local.center);
    // Each world half-size sums the absolute matrix row times the local half-sizes. Extents {0.5,
    // 0.5, 0} under a scale of {2, 3, 4} give {1, 1.5, 0}. Without the absolute values, a rotation
    // or mirror with negative entries would shrink the box or turn it inside out.
    for (int i = 0; i < 3; ++i)
      world.extents[i] = std::fabs(m(i, 0)) * local.extents.x + std::fabs(m(i, 1)) * local.extents.y +
                         std::fabs(m(i, 2)) * local.extents.z;
    return world;
  };
  // The changes run in order and build on each other: the vertex change edits the mesh put in just
  // before it, and the final rotation matters because the child was moved under that parent
  // earlier. The first does nothing, to check the starting box.
  const std::function<void()> changes[] = {
      [] {},
      [&] {
        child->transform()->SetLocalPosition({1, 2, 3});
      },
      [&] {
        parent->transform()->SetPosition({-5, 0, 7});
      },
      [&] {
        parent->transform()->SetLocalScale({2, 3, 4});
      },
      [&] {
        other->transform()->SetPosition({50, 0, 0});
        child->transform()->SetParent(other->transform(), false);
      },
      [&] { filter->sharedMesh = Quad("Other quad"); },
      [&] {
        // The filter still holds the same mesh here, so noticing a changed mesh pointer is not
        // enough to keep the box right.
        filter->sharedMesh->SetVertices({{0, 0, 0}, {4, 0, 0}, {4, 9, 0}, {0, 9, 0}});
        filter->sharedMesh->RecalculateBounds();
      },
      [&] { other->transform()->SetRotation(Quaternion::Euler(0, 90, 0)); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    EXPECT_EQ(renderer->bounds(), fresh()) << "after change " << i;
    // The second read has had no change since the first, so it also covers a box that is kept and
    // handed back.
    EXPECT_EQ(renderer->bounds(), fresh()) << "asked again after change " << i;
  }
}

TEST_F(RenderTest, LodGroupDrawsOneLevelByScreenHeight) {
  GameObject* root = Create("Tree");
  GameObject* near = MeshObject("LOD0", {}, Quad("Near"), {lit});
  GameObject* far = MeshObject("LOD1", {}, Quad("Far"), {lit});
  near->transform()->SetParent(root->transform());
  far->transform()->SetParent(root->transform());
  auto* group = root->AddComponent<LODGroup>();
  group->size = 2;
  // The first number is the smallest share of the screen height at which a level is drawn, largest
  // first: Near from 0.3 up, Far between 0.02 and 0.3, nothing below that.
  group->SetLODs({{0.3f, 0, {near->GetComponent<MeshRenderer>()}}, {0.02f, 0, {far->GetComponent<MeshRenderer>()}}});
  struct Case {
    float z;
    const char* drawn;
  } cases[] = {{-8, "Near"}, {20, "Far"}, {400, nullptr}};
  for (auto& c : cases) {
    root->transform()->SetPosition({0, 0, c.z});
    Step();
    ASSERT_LE(device->draws().size(), 1u) << c.z;
    if (c.drawn) {
      ASSERT_EQ(device->draws().size(), 1u) << c.z;
      EXPECT_EQ(device->draws()[0].mesh, c.drawn);
    } else {
      EXPECT_TRUE(device->draws().empty()) << c.z;
    }
  }
}

TEST_F(RenderTest, TerrainDrawsItsTreesAndHidesFelledOnes) {
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(33);
  data->SetSize({100, 20, 100});
  // The builder captures the fixture for its lit material, so the template must not be built from
  // after the test has ended.
  Template treeTemplate("Pine", [this](GameObject& root) {
    root.AddComponent<MeshFilter>()->sharedMesh = Quad("PineMesh");
    root.AddComponent<MeshRenderer>()->SetSharedMaterial(lit);
  });
  data->SetTreePrototypes({{std::make_shared<const Template>(treeTemplate)}});
  std::vector<TreeInstance> trees(3);
  // Tree positions are fractions of the terrain's size: 0.5 * 100 - 50 gives world x = 0 and 0.2 *
  // 100 - 20 gives z = 0. The other two stand 2 units to either side, so all three are in front of
  // the camera.
  trees[0].position = {0.5f, 0, 0.2f};
  trees[1].position = {0.52f, 0, 0.2f};
  trees[2].position = {0.48f, 0, 0.2f};
  data->SetTreeInstances(trees);
  GameObject* go = Create("Terrain");
  go->transform()->SetPosition({-50, -5, -20});
  go->AddComponent<Terrain>()->terrainData = data;
  Step();
  EXPECT_EQ(device->InstancesOfMesh("PineMesh"), 3);
  EXPECT_GT(device->DrawsOfMesh("Terrain Chunk").size(), 0u);
  TreeInstance felled = data->GetTreeInstance(1);
  // Zero width and height mark a felled tree. It stays in the list, so the indices of the other
  // trees do not shift.
  felled.widthScale = felled.heightScale = 0;
  data->SetTreeInstance(1, felled);
  Step();
  EXPECT_EQ(device->InstancesOfMesh("PineMesh"), 2);
  EXPECT_EQ(scene().Find("TreePrototypeHolder"), nullptr);
}

// The recorder hands each draw a record kept from the frame before, whatever draw it served then:
// more draws than it has records for, names longer than the room a record is made with, and a
// frame with few draws between two with many all come out as drawn.
TEST_F(RenderTest, RecordsKeptFromFrameToFrameHoldExactlyTheDrawTheyServeNow) {
  std::vector<GameObject*> many;
  for (int i = 0; i < 300; ++i) {
    // Every third name gets 80 extra characters, so long and short names are mixed among the
    // records.
    const std::string name = "Mesh " + std::to_string(i) + (i % 3 ? "" : std::string(80, 'x'));
    // A grid of 20 columns and 15 rows, 0.3 apart, from about (-3, -2) to (2.7, 2.2) and 10 units
    // from the camera, so all of it is in view. Each object has its own mesh and therefore its own
    // draw.
    many.push_back(MeshObject("Many", {(i % 20) * 0.3f - 3, (i / 20) * 0.3f - 2, 0}, Quad(name), {lit}));
  }
  // Sorted, because the test promises which draws are made and not their order.
  auto names = [&] {
    std::vector<std::string> out;
    for (const RecordedDraw& d : device->draws()) out.push_back(d.mesh);
    std::sort(out.begin(), out.end());
    return out;
  };
  Step();
  const std::vector<std::string> all = names();
  ASSERT_EQ(all.size(), 300u);
  EXPECT_EQ(all.front(), "Mesh 0" + std::string(80, 'x'));
  // Leaves three objects active, so a frame of three draws follows one of 300; nothing of the
  // other 297 may show up in it.
  for (int i = 3; i < 300; ++i) many[static_cast<size_t>(i)]->SetActive(false);
  Step();
  EXPECT_EQ(names(), (std::vector<std::string>{"Mesh 0" + std::string(80, 'x'), "Mesh 1", "Mesh 2"}));
  for (GameObject* go : many) go->SetActive(true);
  Step();
  EXPECT_EQ(names(), all);
  for (const RecordedDraw& d : device->draws()) {
    // Compares the recorded text with the mesh the record points to, which would expose a record
    // whose pointer was renewed while its old name stayed.
    EXPECT_EQ(d.mesh, d.meshPtr->name);
    EXPECT_EQ(d.material, "Bark");
  }
}

TEST(TerrainDataTest, HeightsSlopesAndWeights) {
  TerrainData d;
  d.SetHeightmapResolution(3);
  d.SetSize({20, 10, 20});
  // Rows along x, so the ground climbs 0, 5, 10 over samples 10 units apart and is level along z.
  d.SetHeights(0, 0, 3, 3, {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 2});  // 2 is clamped to 1
  EXPECT_FLOAT_EQ(d.GetHeight(2, 2), 10);
  // A quarter of the way along x is 5 units, halfway between the samples at 0 and 5, hence 2.5.
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(0.25f, 0), 2.5f);
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(-1, 0), 0);     // clamped to the edge
  EXPECT_FLOAT_EQ(d.GetInterpolatedHeight(1, 1), 10);     // far edge
  // The slope is atan(10 / 20), about 26.57 degrees.
  EXPECT_NEAR(d.GetSteepness(0.5f, 0.5f), 26.57f, 0.1f);  // rises 10 over 20
  EXPECT_LT(d.GetInterpolatedNormal(0.5f, 0.5f).x, 0.f);  // the ground rises along +x, so it faces -x
  TerrainLayer grass, rock;
  grass.name = "Grass";
  rock.name = "Rock";
  d.SetTerrainLayers({grass, rock});
  d.SetAlphamapResolution(4);
  AlphaMap m(1, 1, 2);
  m(0, 0, 0) = 0.25f;
  m(0, 0, 1) = 0.75f;
  // Writes one texel with two layers into the last corner of the 4 x 4 map. The read near 1
  // returns its weights unblended, and texels not written keep full weight on the first layer.
  d.SetAlphamaps(3, 3, m);
  EXPECT_EQ(d.GetAlphamapWeights(0.99f, 0.99f), (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(d.GetAlphamapWeights(0, 0), (std::vector<float>{1, 0}));
}

// The chunk meshes read their normals straight from the grid; the picture must not move, so
// each normal is exactly the terrain's own interpolated one. 129 samples is the game's grid (the
// edge rows take the far-edge blend); 38 gives chunks cut short and steps that are not powers of two.
TEST(TerrainChunkTest, MeshesCoverTheGridWithTheTerrainsOwnNormals) {
  for (int res : {129, 38}) {
    TerrainData d;
    d.SetHeightmapResolution(res);
    d.SetSize({120, 30, 90});
    std::vector<float> h(static_cast<size_t>(res) * res);
    // Seeded with the resolution, so a failure repeats with the same heights.
    Random random(static_cast<std::uint64_t>(res));
    for (float& v : h) v = random.Range(0.f, 1.f);
    d.SetHeights(0, 0, res, res, h);
    // Rounds up, so a remainder gets a chunk of its own. With 16 quads to a chunk, for instance,
    // 37 quads would give (37 + 15) / 16 = 3 across, the last one 5 wide.
    const int quads = res - 1, per = TerrainRenderer::kChunkQuads, across = (quads + per - 1) / per;
    const auto meshes = TerrainRenderer::BuildChunkMeshes(d);
    ASSERT_EQ(meshes.size(), static_cast<size_t>(across * across)) << res;
    int exact = 0, near = 0, total = 0;
    for (int c = 0; c < across * across; ++c) {
      const Mesh& m = *meshes[static_cast<size_t>(c)];
      // Chunks are listed along x first, then z; cx and cz are the grid coordinates of the chunk's
      // first sample.
      const int cx = (c % across) * per, cz = (c / across) * per;
      const int nx = std::min(per, quads - cx), nz = std::min(per, quads - cz);
      // One more vertex than quads each way: neighbouring chunks both carry the samples on their
      // common edge.
      ASSERT_EQ(m.vertices().size(), static_cast<size_t>((nx + 1) * (nz + 1)));
      EXPECT_EQ(m.GetIndexCount(0), static_cast<std::uint32_t>(nx * nz * 6));
      // The bounds a chunk comes with must equal those measured from its own vertices.
      Mesh measured;
      measured.SetVertices(m.vertices());
      measured.RecalculateBounds();
      EXPECT_EQ(m.bounds().min(), measured.bounds().min());
      EXPECT_EQ(m.bounds().max(), measured.bounds().max());
      for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
          const size_t i = static_cast<size_t>(z * (nx + 1) + x);
          const float u = static_cast<float>(cx + x) / quads, t = static_cast<float>(cz + z) / quads;
          const Vector3 want = d.GetInterpolatedNormal(u, t), got = m.normals()[i];
          EXPECT_FLOAT_EQ(m.vertices()[i].y, d.GetHeight(cx + x, cz + z));
          exact += got.x == want.x && got.y == want.y && got.z == want.z;
          near += (got - want).magnitude() < 1e-5f;
          ++total;
        }
    }
    // With 128 quads, x / 128 is exact in a float, so the lookup lands right on a sample and the
    // normals must match to the bit. With 37 the fraction is rounded and the lookup may blend in a
    // trace of a neighbour, so that grid is held to 1e-5 instead.
    if (res == 129) {
      EXPECT_EQ(exact, total) << "every normal as the terrain gives it";
    }
    EXPECT_EQ(near, total) << res;
  }
}

TEST_F(RenderTest, ParticleSystemsPlayAndStopWithTheirChildren) {
  GameObject* fire = Create("Fire");
  GameObject* smoke = Create("Smoke", fire->transform());
  auto* a = fire->AddComponent<ParticleSystem>();
  auto* b = smoke->AddComponent<ParticleSystem>();
  // Neither system may start by itself, so that the Play() call on the parent is what sets the
  // child going.
  a->playOnAwake = b->playOnAwake = false;
  a->Stop();
  a->Play();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  StepSeconds(0.5f);
  EXPECT_GT(b->particleCount(), 0);
  EXPECT_FALSE(device->DrawsOfMesh("Smoke Particles").empty());
  // Stops the children too and clears the live particles, which is why the child's count is zero
  // at once, without another step.
  a->Stop(true, true);
  EXPECT_FALSE(b->isPlaying());
  EXPECT_EQ(b->particleCount(), 0);
}

TEST_F(RenderTest, LightingCarriesTheSunFogAndNearestPointLights) {
  GameObject* sun = Create("Sun");
  auto* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->intensity = 0.5f;
  // Pitching by 50 degrees tips the forward direction downwards, to a y of about -sin(50) = -0.77.
  sun->transform()->SetEulerAngles({50, 0, 0});
  GameObject* torch = Create("Torch");
  // The type is left at its default, and the light is counted among the point lights below.
  torch->AddComponent<Light>()->range = 4;
  RenderSettings::fogDensity = 0.02f;
  Step();
  const ViewLighting& v = device->lighting().at(0);
  EXPECT_TRUE(v.hasSun);
  // The sun's colour arrives already multiplied by its intensity: a red of 1 times 0.5.
  EXPECT_FLOAT_EQ(v.sunColor.r, 0.5f);
  EXPECT_LT(v.sunDirection.y, 0);
  EXPECT_EQ(v.pointLights.size(), 1u);
  EXPECT_FLOAT_EQ(v.fogDensity, 0.02f);
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

// Each texel of a level is the rounded mean of the 2 x 2 above it; a side of one texel averages
// along the other; the chain runs down to 1 x 1.
TEST(MipChainTest, LevelsAverageTheTexelsAboveThemDownToOne) {
  // The same value in all four channels, so alpha is checked along with the colours.
  auto grey = [](std::uint8_t v) { return Color32{v, v, v, v}; };
  struct Case {
    int w, h;
    std::vector<std::uint8_t> in;
    int nw, nh;
    std::vector<std::uint8_t> out;
  };
  // Halves round up: (200 + 255) / 2 = 227.5 gives 228 and (30 + 41) / 2 = 35.5 gives 36. In the 3
  // x 3 case the 99s fill the last row and column, so any of them leaking in would pull the 6
  // upwards.
  const Case cases[] = {
      {2, 2, {0, 1, 2, 3}, 1, 1, {2}},                         // (0+1+2+3+2)/4 rounds to 2
      {4, 2, {0, 0, 10, 20, 0, 0, 30, 40}, 2, 1, {0, 25}},      // two squares side by side
      {1, 4, {0, 100, 200, 255}, 1, 2, {50, 228}},              // one column: pairs down it
      {4, 1, {10, 20, 30, 41}, 2, 1, {15, 36}},                 // one row: pairs along it
      {3, 3, {0, 4, 99, 8, 12, 99, 99, 99, 99}, 1, 1, {6}},     // odd sides leave the last out
  };
  for (const Case& c : cases) {
    std::vector<Color32> in;
    for (std::uint8_t v : c.in) in.push_back(grey(v));
    MipLevel level;
    HalveMipLevel(in, c.w, c.h, level);
    ASSERT_EQ(level.width, c.nw) << c.w << "x" << c.h;
    ASSERT_EQ(level.height, c.nh) << c.w << "x" << c.h;
    for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(level.pixels[i], grey(c.out[i])) << c.w << "x" << c.h << " texel " << i;
  }
  std::vector<Color32> tall(8 * 2, grey(7));
  std::vector<MipLevel> chain = MakeMipChain(tall, 8, 2);
  // 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1. The chain holds just the levels below the source image,
  // so a 1 x 1 source gives an empty one.
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].width, 4);
  EXPECT_EQ(chain[0].height, 1);
  EXPECT_EQ(chain[2].width, 1);
  EXPECT_EQ(chain[2].height, 1);
  EXPECT_EQ(chain[2].pixels.at(0), grey(7));
  EXPECT_TRUE(MakeMipChain(tall, 3, 3).empty()) << "pixels that are not width x height";
  EXPECT_TRUE(MakeMipChain(std::vector<Color32>(1), 1, 1).empty());
}

// A transparent texture is made without writing its pixels, trusting that fresh memory is zero;
// memory another texture just gave back must not show through, at heap sizes and at page sizes.
TEST(TextureTest, NewTexturesHoldTheirFillAndNothingOfTheTexturesBefore) {
  // The first fill is all zero bytes. The second is also fully transparent but has white in its
  // colour channels, so zeroed memory would be wrong for it.
  const Color32 fills[] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {255, 255, 255, 255}};
  for (int size : {16, 64, 1024})
    for (const Color32& fill : fills) {
      { Texture2D before(size, size, false, Color32{9, 8, 7, 6}); }
      Texture2D t(size, size, false, fill);
      ASSERT_EQ(t.pixels().size(), static_cast<size_t>(size) * size);
      size_t wrong = 0;
      // Counting the mismatches gives one check per texture rather than over a million at the
      // largest size.
      for (const Color32& c : t.pixels()) wrong += !(c == fill);
      EXPECT_EQ(wrong, 0u) << size << "x" << size << " filled with alpha " << int(fill.a);
    }
  // Pixels from a plain vector are copied in whole.
  Texture2D t(2, 1, false, Color32{0, 0, 0, 0});
  t.SetPixels32(std::vector<Color32>{{1, 2, 3, 4}, {5, 6, 7, 8}});
  EXPECT_EQ(t.GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(t.GetPixel32(1, 0), (Color32{5, 6, 7, 8}));
}

TEST(MeshAppendTest, BoundsAfterAppendingAreThoseOfAllTheVertices) {
  const auto part = [](std::vector<Vector3> v) {
    auto m = std::make_shared<Mesh>("part");
    m->SetVertices(std::move(v));
    m->SetTriangles({0, 1, 2});
    return m;
  };
  const auto high = part({{1, 2, 3}, {2, 5, 3}, {1, 2, 4}});
  const auto low = part({{-4, -1, 0}, {-3, -1, 0}, {-4, 0, 0.5f}});
  const Matrix4x4 moved = Matrix4x4::Translate({10, 0, 0});
  struct Case {
    const char* name;
    std::function<void(Mesh&)> before;  // what the mesh had before the appends
  };
  const Case cases[] = {
      {"fresh", [](Mesh&) {}},
      // Vertices far from the origin whose bounds were never worked out: the origin is not in them.
      {"set but not measured",
       [](Mesh& m) {
         m.SetVertices({{20, 20, 20}, {21, 22, 20}});
       }},
      {"bounds set by hand",
       [](Mesh& m) {
         // The box set by hand is much larger than the vertices. It must not survive the appends,
         // since the result is compared with a box measured from the vertices.
         m.SetVertices({{1, 1, 1}});
         m.RecalculateBounds();
         m.SetBounds(Bounds({0, 0, 0}, {100, 100, 100}));
       }},
      {"cleared",
       [&](Mesh& m) {
         // Leaves the mesh empty after it held vertices beyond 50 on each axis; a box that
         // outlived Clear() would stretch the result out to them.
         m.Append(*high, Matrix4x4::Translate({50, 50, 50}));
         m.Clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh mesh;
    c.before(mesh);
    // For the fresh mesh the box grows to x from -4 to 7, y from -1 to 5 and z from 0 to 4: the
    // moved part reaches x = 7 and the unmoved one x = -4. The empty mesh in between adds no
    // vertices.
    mesh.Append(*high, Matrix4x4::identity(), 0);
    mesh.Append(*low, moved, 0);
    mesh.Append(Mesh(), moved, 0);
    mesh.Append(*low, Matrix4x4::identity(), 0);
    Mesh measured;
    measured.SetVertices(mesh.vertices());
    measured.RecalculateBounds();
    EXPECT_EQ(mesh.bounds(), measured.bounds());
  }
  Mesh empty;
  // With no vertices on either side, the bounds stay at their default value, whatever the matrix.
  empty.Append(Mesh(), moved);
  EXPECT_EQ(empty.bounds(), Bounds());
}

}  // namespace
}  // namespace Thornvale
