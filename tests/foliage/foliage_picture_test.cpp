// The foliage programs on the OpenGL device offscreen (SDL's offscreen video driver on Mesa), on
// OpenGL 3.3 and OpenGL ES 3.0, with the grass from GPU buffers and in instanced batches: a
// meadow, a tree and a far billboard are read back where they stand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "foliage/foliage_renderer.h"
#include "platform/device/window.h"
#include "platform/render/camera.h"
#include "platform/render/devices.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// A coloured upright quad, `width` wide and `height` tall, standing on its origin.
std::shared_ptr<Mesh> Upright(const std::string& name, float width, float height, Color colour) {
  // The base lies on y = 0, so an instance's position is where the quad meets the ground: width 1
  // and height 4 span (-0.5, 0) to (0.5, 4). The normals point to -Z, towards a camera looking
  // along +Z.
  auto m = std::make_shared<Mesh>(name);
  const float hw = width * 0.5f;
  m->SetVertices({{-hw, 0, 0}, {hw, 0, 0}, {hw, height, 0}, {-hw, height, 0}});
  m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m->SetColors({colour, colour, colour, colour});
  m->SetTriangles({0, 2, 1, 0, 3, 2});
  return m;
}

std::shared_ptr<Material> TwoSided(const char* shader, const char* name) {
  auto m = Material::Create(shader, name);
  m->SetDoubleSided(true);
  return m;
}

// The parameter pair is (OpenGL ES, grass from GPU buffers), in that order; the test body and the
// name generator both unpack it by position.
class FoliagePictureTest : public Testing::EngineTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
 protected:
  void TearDown() override {
    m_Engine.reset();  // the device goes before its context
    window.reset();
  }

  std::unique_ptr<GameWindow> window;
  // Owned by the engine, so it dangles once TearDown has reset the engine.
  RenderSystem* renderer = nullptr;
};

TEST_P(FoliagePictureTest, MeadowTreeAndBillboardAreDrawn) {
  const auto [gles, indirect] = GetParam();
  // The 0 keeps a video driver already chosen in the environment. The GLES override below is
  // forced instead, and taken back once the window exists, so that later desktop GL runs in this
  // process don't inherit it.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (gles) setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.hidden = true;
  o.gles = gles;
  o.vsync = 0;
  std::string error;
  window = CreateGameWindow(o, error);
  if (gles) unsetenv("MESA_GLES_VERSION_OVERRIDE");
  // A machine without a GL context skips the test; once there is a context, failing to make a
  // device on it is an error.
  if (!window) GTEST_SKIP() << "no GL context: " << error;
  auto dev = CreateGLDevice(*window, GLDeviceOptions{}, error);
  ASSERT_TRUE(dev) << error;
  // These settings are static and outlive a test, so they are reset before this scene sets its
  // own. No fog and white ambient light help the quads keep colours the pixel thresholds can tell
  // apart.
  RenderSettings::Reset();
  Shader::ResetGlobals();
  RenderSettings::fog = false;
  RenderSettings::ambientLight = Color::white();
  renderer = engine().AddSystem(std::make_unique<RenderSystem>(std::move(dev)));
  GameObject* cam = Create("World Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  cam->transform()->SetPosition({0, 1, -6});

  // Grass: 400 small green quads on the ground ahead; a red tree to the left; a yellow billboard
  // far ahead on the right.
  auto grass = std::make_shared<FoliageType>();
  // The hash ties a type to its placed instances: 2 is repeated where the grass batches are
  // stored, 1 where the trees are added.
  grass->m_Hash = 2;
  grass->SetType(EFoliageType::OTHER_GRASS);
  grass->SetRenderType(EFoliageRenderType::INSTANCED_INDIRECT);
  grass->m_RenderInfo.m_MaxDistance = 60;
  grass->m_EnableBend = true;
  grass->m_RuntimeData.m_LODDataGrass = {TwoSided("Verdis/WindTree_Grass", "Blades"), Upright("Blades", 0.3f, 0.4f, {0.1f, 0.9f, 0.1f})};
  grass->m_RuntimeData.m_LODDataGrass.m_Material->SetKeyword("VERDIS_DISTANCE_BEND", true);
  auto tree = std::make_shared<FoliageType>();
  tree->m_Hash = 1;
  tree->SetType(EFoliageType::OTHER_TREE);
  tree->m_RenderInfo.m_MaxDistance = 300;
  tree->m_RenderInfo.m_CastShadow = false;
  // Each entry starts with the distance its level ends at. From the camera at (0, 1, -6) the near
  // tree is about 8 units away and gets the trunk; the far one is about 161 away, past 40 and
  // within 300, and gets the billboard.
  tree->m_RuntimeData.m_LODDataTree = {
      {40, {TwoSided("Verdis/WindTree_Master", "Bark")}, Upright("Trunk", 1, 4, {0.9f, 0.1f, 0.1f})},
      {300, {TwoSided("Verdis/WindTree_Billboard", "Far")}, Upright("Far", 16, 30, {0.95f, 0.9f, 0.1f})}};

  FoliageDataRuntime data;
  auto place = [&](Vector3 at) {
    FoliageInstance t;
    t.m_Position = at;
    t.BuildWorldMatrix();
    t.m_Bounds = Bounds(at + Vector3{0, 8, 0}, {16, 30, 16});
    t.m_UniqueId = Guid::NewGuid();
    data.AddFoliageInstance(1, t);
  };
  place({-2.5f, 0, 2});
  place({40, 0, 150});
  FoliageCellDataRuntime& cell = data.m_FoliageData[FoliageCell::MakeHash(0, 0, 0)];
  FoliageCellSubdividedDataRuntime sub;
  sub.m_Position = FoliageCell(0, 0, 0);
  sub.m_Bounds = sub.m_Position.GetBoundsSubdivided();
  FoliageMatrixBatch batch;
  // A 20 by 20 grid with steps of 0.25: the last blade, i = 399, stands at x = 4.75, z = 5.25. No
  // x is negative, which puts the meadow right of the camera's axis.
  for (int i = 0; i < 400; ++i)
    batch.push_back(Matrix4x4::Translate({static_cast<float>(i % 20) * 0.25f, 0, static_cast<float>(i / 20) * 0.25f + 0.5f}));
  FoliageTuple<FoliageMatrixBatch> batches;
  batches.m_EditTime.push_back(std::move(batch));
  sub.m_TypeHashLocationsRuntime.push_back({2, std::move(batches)});
  // The braces evaluate left to right, so the hash is read before the sub-cell is moved from.
  cell.m_FoliageDataSubdivided.push_back({sub.m_Position.GetHashCode(), std::move(sub)});

  auto* foliage = Create("Foliage")->AddComponent<FoliageRenderer>();
  foliage->m_Settings.m_AllowDrawInstancedIndirect = indirect;
  foliage->m_Settings.m_UsedCameraCulling = camera;
  foliage->InitRenderer(nullptr, &data, {grass, tree});
  Step();
  Step();

  // The 400 matrices form one batch, hence one draw on either path. The counts are per frame: two
  // steps still give 1, not 2.
  EXPECT_EQ(foliage->stats().m_IndirectDrawCalls, indirect ? 1 : 0);
  EXPECT_EQ(foliage->stats().m_GrassDrawCalls, indirect ? 0 : 1);
  EXPECT_EQ(foliage->stats().m_TreesDrawn, 2);
  std::vector<Color32> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
  // Row 0 is the top of the picture. A channel of 0.9 is about 230 and one of 0.1 about 26, so
  // limits of 120 and 90 leave room for shading, and no pixel can count for two colours.
  int green = 0, red = 0, yellow = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color32 c = pixels[static_cast<size_t>(y) * w + x];
      if (c.g > 120 && c.r < 90 && c.b < 90 && x > w / 2 && y > h / 2) ++green;
      if (c.r > 120 && c.g < 90 && c.b < 90 && x < w / 2) ++red;
      if (c.r > 120 && c.g > 120 && c.b < 90 && x > w / 2 && y < h * 3 / 4) ++yellow;
    }
  EXPECT_GT(green, 200) << "the meadow is drawn low on the right";
  EXPECT_GT(red, 200) << "the near tree stands on the left";
  EXPECT_GT(yellow, 20) << "the far tree's billboard faces the camera";
}

INSTANTIATE_TEST_SUITE_P(ContextsAndGrassPaths, FoliagePictureTest,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values(true, false)),
                         [](const auto& run) {
                           // Test names may hold just letters, digits and underscores and must
                           // differ; (true, false) becomes ES30_Instanced.
                           return std::string(std::get<0>(run.param) ? "ES30" : "GL33") +
                                  (std::get<1>(run.param) ? "_Indirect" : "_Instanced");
                         });

}  // namespace
}  // namespace Thornvale
