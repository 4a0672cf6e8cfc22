// The OpenGL device drawing offscreen (SDL's offscreen video driver on Mesa): a known scene is
// read back and checked for what it shows, not for exact pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "platform/data/content_cache.h"
#include "platform/device/screen.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/devices.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/render/image_io.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/support/fixture.h"
#include "tests/support/offscreen_gl.h"

namespace Thornvale {
namespace {

// The box is centred on the origin and `size` gives its full edge lengths: corners lie at plus or
// minus 0.5 before scaling. Six faces with four corners of their own make 24 vertices and 36
// indices. Corners are not shared between faces because the normals differ, and a shared one would
// round off the shading at the edges.
std::shared_ptr<Mesh> Box(const std::string& name, Vector3 size) {
  auto m = std::make_shared<Mesh>(name);
  std::vector<Vector3> v, n;
  std::vector<std::uint32_t> idx;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.f, -1.f}) {
      // `u` and `w` are the two axes that follow `a` in cyclic order, so both lie in the face. For
      // a = 1 (y) they are z and x.
      Vector3 nn = axes[a] * s, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      // On the negative side the normal is flipped, which alone would turn the winding round;
      // swapping the two in-face axes turns it back, so opposite faces both wind the same way seen
      // from outside.
      if (s < 0) std::swap(u, w);
      // Taken before the four corners are added, so base to base + 3 are this face's own vertices.
      auto base = static_cast<std::uint32_t>(v.size());
      // The corners run round the face: (-,-), (+,-), (+,+), (-,+). Both triangles share the
      // diagonal from corner 0 to corner 2, and the texture coordinates made in GLSharedInputsTest
      // count on this order as well.
      for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
        Vector3 p = (nn + u * x + w * y) * 0.5f;
        v.push_back(Vector3::Scale(p, size));
        n.push_back(nn);
      }
      // Clockwise seen from outside.
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  m->SetVertices(v);
  m->SetNormals(n);
  m->SetTriangles(idx);
  return m;
}

struct Pixel {
  int r, g, b;
};

// Tests follow one order: Open, build a scene, Step to draw it, Read to fetch the picture, then At
// to probe it. At works on what the last Read stored, so a scene changed afterwards needs another
// Step and Read before its pixels mean anything.
class GLRenderTest : public Testing::EngineTest {
 protected:
  // Render settings and shader globals outlive a test, so they are reset before the device opens;
  // otherwise the sky or fog of an earlier scene would show up here. A machine that can't make a
  // context skips the test, while an error after the context was made counts as a failure.
  void Open(bool gles, bool allowIndirect = true, std::optional<bool> sharedInputs = {}) {
    std::string error;
    RenderSettings::Reset();
    Shader::ResetGlobals();
    // The picture is 16:9. Row and Cell have that ratio written into their sums, so a change of
    // shape here has to be made there too.
    const Testing::OffscreenGL::Options o{
        .width = 320, .height = 180, .gles = gles, .allowIndirect = allowIndirect, .sharedInputs = sharedInputs};
    if (!gl.Open(engine(), o, error)) {
      if (!gl.contextMade()) GTEST_SKIP() << error;
      FAIL() << error;
    }
    device = gl.device();
    renderer = gl.renderer();
    GameObject* cam = Create("World Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 2, -10});
  }
  // Googletest runs this after a skipped or failed test body too, so Close is also reached when
  // Open did not get through.
  void TearDown() override { gl.Close(m_Engine); }

  // A fraction is cut down to a whole pixel: 0.5 of 320 is column 160. The clamp is for 1.0, which
  // would give column 320, one past the end, and becomes 319. Read must have run first, since w
  // and h start at 0.
  Pixel At(float fx, float fy) {  // fractions of the picture, from the top left
    int x = std::min(w - 1, static_cast<int>(fx * w)), y = std::min(h - 1, static_cast<int>(fy * h));
    Color32 c = pixels[static_cast<size_t>(y) * w + x];
    return {c.r, c.g, c.b};
  }
  // The assertion leaves this helper but not the test that called it; a failed read is recorded
  // and the caller carries on with what `pixels` held.
  void Read() { ASSERT_TRUE(renderer->ReadPixels(pixels, w, h)); }

  // The scene ExpectWorldPicture probes. Positions, colours and the bar's place belong together
  // with the probe points there and with the camera at (0, 2.5, -9) that the callers set, so
  // moving one means checking the others.
  void BuildWorld() {
    RenderSettings::skybox = Material::Create("Thornvale/Sky", "Sky");
    RenderSettings::fog = false;
    GameObject* sun = Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->shadows = LightShadows::Soft;
    sun->transform()->SetEulerAngles({50, 30, 0});
    auto ground = Material::Create("Thornvale/Lit", "Ground");
    ground->SetColor(Color(0.25f, 0.6f, 0.2f));
    // One unit thick and centred at -0.5, the ground has its top at y = 0, where the 4 high trunk
    // centred at y = 2 begins.
    Object("Ground", Box("Ground", {200, 1, 200}), ground)->transform()->SetPosition({0, -0.5f, 0});
    auto bark = Material::Create("Thornvale/Lit", "Bark");
    bark->SetColor(Color(0.45f, 0.28f, 0.12f));
    auto leaves = Material::Create("Thornvale/Lit", "Leaves");
    leaves->SetColor(Color(0.1f, 0.45f, 0.1f));
    Object("Trunk", Box("Trunk", {0.6f, 4, 0.6f}), bark)->transform()->SetPosition({0, 2, 0});
    // The crown spans y = 3.5 to 6.5 and so overlaps the trunk's top at 4, leaving no gap between
    // them.
    Object("Crown", Box("Crown", {3, 3, 3}), leaves)->transform()->SetPosition({0, 5, 0});
    // A health bar at the bottom left.
    renderer->SetUIProvider([](UIDrawList& ui, int sw, int sh) {
      // UI coordinates are pixels with y growing downward, so sh - 20 is the bar's upper edge. At
      // 320 x 180 the bar covers x from 10 to 128 and y from 160 to 170.
      float x0 = 10, y0 = sh - 20.f, x1 = sw * 0.4f, y1 = sh - 10.f;
      Color32 red{220, 30, 30, 255};
      ui.vertices = {{{x0, y0}, {0, 0}, red}, {{x1, y0}, {1, 0}, red}, {{x1, y1}, {1, 1}, red}, {{x0, y1}, {0, 1}, red}};
      ui.indices = {0, 1, 2, 0, 2, 3};
      ui.batches.push_back({nullptr, false, {}, 0, 6});
    });
  }

  // The pointers come in by value and are moved into the components, so a caller can keep its own
  // copy and give one material to several objects, as the shadow test does for ground and slab.
  // The object stays where Create put it until the caller moves it.
  GameObject* Object(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    GameObject* go = Create(name);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return go;
  }

  // Reads the picture itself, so `pixels` holds the current frame afterwards and can be saved or
  // compared. The checks are mostly on which channel is stronger, with wide limits, so drivers may
  // shade a little differently and still pass.
  void ExpectWorldPicture() {
    Read();
    // The health bar's probe lands on pixel (64, 167), inside the bar's 10 to 128 by 160 to 170.
    // The trunk's is at (160, 108), a little below the middle row.
    Pixel sky = At(0.1f, 0.05f), ground = At(0.5f, 0.95f), trunk = At(0.5f, 0.6f), hud = At(0.2f, 0.93f);
    EXPECT_GT(sky.b, sky.r) << "sky is blue above the horizon";
    EXPECT_GT(sky.b, 120);
    EXPECT_GT(ground.g, ground.r) << "grass below";
    EXPECT_GT(ground.g, ground.b);
    EXPECT_GT(trunk.r, trunk.b) << "a brown trunk where the tree stands";
    EXPECT_LT(trunk.g, 150);
    EXPECT_GT(hud.r, 180) << "the health bar is drawn over the world";
    EXPECT_LT(hud.g, 80);
  }

  Testing::OffscreenGL gl;
  // Borrowed pointers that Open fills in, from `gl` and from the engine's new camera object. A
  // test that closes `gl` and makes another Engine has to call Open again before using them.
  RenderDevice* device = nullptr;
  RenderSystem* renderer = nullptr;
  Camera* camera = nullptr;
  std::vector<Color32> pixels;
  int w = 0, h = 0;
};

// The parameter goes to Open as `gles`: false is desktop OpenGL, true is ES. The suite is
// instantiated here though its test comes much later; googletest matches the two by name.
class GLIndexSizeTest : public GLRenderTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(OpenGL33AndES30, GLIndexSizeTest, ::testing::Values(false, true));

TEST_F(GLRenderTest, KnownSceneShowsSkyGroundTreeAndHud) {
  Open(false);
  BuildWorld();
  camera->transform()->SetPosition({0, 2.5f, -9});
  Step(2);
  EXPECT_FALSE(device->caps().gles);
  ExpectWorldPicture();
  // Pictures are saved for a person to look at only when the variable names a folder. As EXPECT
  // failures do not end a test, the picture is written for a failed run as well.
  if (const char* out = std::getenv("THORNVALE_TEST_SHOTS"))
    ImageIO::WritePNG(std::string(out) + "/gl_world.png", pixels, w, h);
}

TEST_F(GLRenderTest, SameSceneOnOpenGLES30) {
  Open(true);
  BuildWorld();
  camera->transform()->SetPosition({0, 2.5f, -9});
  Step(2);
  EXPECT_TRUE(device->caps().gles);
  // Mesa reads the version override once per process: after an earlier test made a desktop
  // context (the whole binary in one run), this context is a later ES, still on the ES shaders.
  if (device->caps().version == 30)
    EXPECT_FALSE(device->caps().indirectDraw) << "ES 3.0 has no indirect draws";
  else
    std::printf("note: the ES context is version %d; run this test on its own for 3.0\n", device->caps().version);
  ExpectWorldPicture();
}

// A checkerboard of red and blue 2 x 2 squares, far enough away for a 64 x 64 texture to cover a
// few pixels: its mip levels show the squares' mean, purple. Without levels the pixels alias to
// red or blue; an incomplete chain samples black.
TEST_F(GLRenderTest, AFarTextureShowsItsMipLevels) {
  Open(false);
  // On a black background a missing quad reads as black and fails the lower limits below, just as
  // a texture that samples black does.
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  camera->transform()->SetPosition({0, 0, -10});
  auto checker = std::make_shared<Texture2D>(64, 64, true);
  // Halving the coordinates before adding makes squares of two texels: x = 0 and 1 are blue in the
  // first rows, 2 and 3 red. Averaging 2 x 2 texels once, to 32 x 32, still gives pure red and
  // blue; the next level, 16 x 16, is the first that mixes them to purple.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      checker->SetPixel32(x, y, ((x / 2 + y / 2) % 2) ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
  checker->Apply();
  auto quad = std::make_shared<Mesh>("Quad");
  quad->SetVertices({{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}});
  quad->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  quad->SetTriangles({0, 1, 2, 0, 2, 3});
  auto mat = Material::Create("Thornvale/Unlit", "Checker");
  mat->SetMainTexture(checker);
  mat->SetDoubleSided(true);
  Object("Far Checker", quad, mat)->transform()->SetPosition({0, 0, 40});
  Step(2);
  Read();
  // Nine probes on columns 156, 160 and 163 and rows 88, 90 and 91, so that a single pixel that
  // happens to look right can't pass the test. The quad has to cover them all.
  for (float fx : {0.49f, 0.5f, 0.51f})
    for (float fy : {0.49f, 0.5f, 0.51f}) {
      Pixel p = At(fx, fy);
      // A pixel of pure red or blue fails one of the two lower limits, and the third check holds
      // the mixture near even.
      EXPECT_GT(p.r, 70) << "at " << fx << "," << fy;
      EXPECT_GT(p.b, 70) << "at " << fx << "," << fy;
      EXPECT_LT(std::abs(p.r - p.b), 60) << "at " << fx << "," << fy;
    }
}

// A row of white quads on black, drawn as instances.
// A thin slab lying on the ground under a low sun: its shadow starts right at its edge, on the
// side away from the sun, and the ground around is lit.
class GLShadowTest : public GLRenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GLShadowTest, AThinThingLyingOnTheGroundMeetsItsShadow) {
  Open(GetParam());
  RenderSettings::fog = false;
  RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
  GameObject* sun = Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->shadows = LightShadows::Soft;
  sun->transform()->SetEulerAngles({30, 0, 0});  // 30 degrees up, shining toward +z
  auto grey = Material::Create("Thornvale/Lit", "Ground");
  grey->SetColor(Color(0.7f, 0.7f, 0.7f));
  Object("Ground", Box("Ground", {200, 1, 200}), grey)->transform()->SetPosition({0, -0.5f, 0});
  // Centred at half its height of 0.08, the slab rests on the ground with no gap, and it reaches
  // from z = -20 cm to z = 20 cm.
  Object("Slab", Box("Slab", {0.4f, 0.08f, 0.4f}), grey)->transform()->SetPosition({0, 0.04f, 0});
  // Straight down from 1.2 m: the picture's up is +z, 0.77 cm a pixel.
  camera->transform()->SetPosition({0, 1.2f, 0});
  camera->transform()->SetEulerAngles({90, 0, 0});
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.05f;
  camera->clearFlags = CameraClearFlags::SolidColor;
  Step(2);
  Read();
  // The view is 2 * 1.2 * tan 30 = 1.39 m high at the ground, spread over 180 rows. The 30 is half
  // the camera's field of view, so the two change together. Dividing by h needs Read to have run.
  const float cmPerPixel = 2 * 1.2f * std::tan(30 * Mathf::Deg2Rad) / h * 100;
  // z = 0 is the picture's middle, and a larger z lies further up, hence the minus. For 23 cm that
  // is about 30 pixels above row 90, row 60.
  auto ground = [&](float zCm) {  // brightness of the ground at z on the picture's middle column
    Pixel p = At(0.5f, 0.5f - zCm / cmPerPixel / h);
    return p.r + p.g + p.b;
  };
  // `lit` is 20 cm in front of the slab on the sun's side, `justPast` 3 cm behind its far edge,
  // and `beyond` 16 cm past the shadow's end at 34 cm.
  const int lit = ground(-40), justPast = ground(23), beyond = ground(50);
  // The shadow is 0.08 / tan 30 = 14 cm long from the slab's edge at z = 20 cm.
  EXPECT_LT(justPast, lit * 0.85f) << "the shadow touches the slab";
  // Both limits are fractions of the lit ground measured in the same picture, so they hold
  // whatever the overall brightness comes out as.
  EXPECT_GT(beyond, lit * 0.95f) << "and ends";
  if (const char* out = std::getenv("THORNVALE_TEST_SHOTS"))
    ImageIO::WritePNG(std::string(out) + (GetParam() ? "/gl_shadow_es.png" : "/gl_shadow.png"), pixels, w, h);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GLShadowTest, ::testing::Values(false, true),
                         [](const auto& context) { return context.param ? "ES30" : "GL33"; });

// Draws are asked for anew in Update, so the grid shows in a frame because that frame's Step ran
// this component. Row fills `matrices`; a test that sets `indirect` must also supply both buffers
// and the count before stepping.
struct QuadRow : Component {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> mat = Material::Create("Thornvale/Unlit", "White");
  std::vector<Matrix4x4> matrices;
  std::shared_ptr<GraphicsBuffer> instances, args;
  std::uint32_t argCount = 0;
  bool indirect = false;
  void Awake() override {
    mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  }
  void Update() override {
    if (!indirect) {
      Graphics::DrawMeshInstanced(mesh, 0, mat, matrices);
      return;
    }
    // The standard layout of an indexed indirect draw: index count, instance count, first index,
    // base vertex, first instance. Six indices are the quad's two triangles. Written on each
    // Update, so a changed `argCount` counts from the next Step.
    std::vector<std::uint32_t> a = {6, argCount, 0, 0, 0};
    args->SetData(a);
    MaterialPropertyBlock block;
    block.SetBuffer("VERDIS_InstancePositionBuffer", instances);
    // The bounds stand for the whole group, whose positions sit in a buffer. They must take in the
    // grid, which for 16 columns runs from x = -8 to 8.
    Graphics::DrawMeshInstancedIndirect(mesh, 0, mat, Bounds({0, 0, 0}, {100, 100, 100}), args, 0, &block);
  }
};

class GLInstancingTest : public GLRenderTest {
 protected:
  // Sets up an orthographic view in which one cell is one unit and the columns fill the width
  // exactly. With 16 columns the half height is 4.5, giving 9 rows of 20 pixel cells; with 80 it
  // is 22.5, giving 45 rows of 4 pixel cells. A count beyond the visible rows would run off the
  // bottom.
  QuadRow* Row(int columns, int count) {
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    camera->orthographic = true;
    camera->orthographicSize = 0.5f * columns * 9.f / 16.f;
    camera->transform()->SetPosition({0, 0, -5});
    auto* row = Create("Row")->AddComponent<QuadRow>();
    float half = columns * 0.5f;
    for (int i = 0; i < count; ++i) {
      int cx = i % columns, cy = i / columns;
      // Cell 0 is at the top left and numbering runs right, then down, the order Cell uses to find
      // them. For 16 columns its centre is (-7.5, 4). The scale of 0.8 leaves black between
      // neighbours, so a missing quad is not hidden by the next one.
      row->matrices.push_back(Matrix4x4::TRS({cx - half + 0.5f, half * 9.f / 16.f - cy - 0.5f, 0}, {}, {0.8f, 0.8f, 1}));
    }
    return row;
  }
  // Brightness at the centre of cell i of a grid with `columns` columns.
  int Cell(int i, int columns) {
    // The number of rows follows from the columns and the 16:9 picture: 16 columns make 9 rows.
    // The probe is a cell's centre, well inside its quad, and as the quads are white on black one
    // channel is enough.
    float cellW = 1.f / columns, cellH = 1.f / (columns * 9.f / 16.f);
    return At((i % columns + 0.5f) * cellW, (i / columns + 0.5f) * cellH).r;
  }
};

TEST_F(GLInstancingTest, BatchesOf2345AreDrawnAs1000And1000And345) {
  Open(false);
  // 2345 is 29 full rows of 80 and 25 more, so the last quad is in column 24 of row 29 and cell
  // 2345 right beside it is the first empty one.
  QuadRow* row = Row(80, 2345);
  Step();
  EXPECT_EQ(renderer->lastFrameStats().drawCalls, 3);
  EXPECT_EQ(renderer->lastFrameStats().instances, 2345);
  Read();
  EXPECT_GT(Cell(0, 80), 200);
  // Instance 1500 belongs to the second batch and 2344 to the third, so with cell 0 the three
  // batches are each probed once.
  EXPECT_GT(Cell(1500, 80), 200);
  EXPECT_GT(Cell(2344, 80), 200) << "the last of 2345 is drawn";
  EXPECT_LT(Cell(2345, 80), 30);
  (void)row;
}

class GLIndirectTest : public GLInstancingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GLIndirectTest, DrawsExactlyItsArgumentCount) {
  const bool allowIndirect = GetParam();
  Open(false, allowIndirect);
  // Being allowed is not enough: desktop OpenGL has these indirect draws from version 4.3. On an
  // older context both parameters take the fallback, and the picture has to be the same.
  EXPECT_EQ(device->caps().indirectDraw, allowIndirect && device->caps().version >= 43);
  QuadRow* row = Row(16, 100);
  row->indirect = true;
  // 64 bytes an element is one 4 x 4 matrix of floats; the argument buffer's 20 bytes below are
  // five 32-bit numbers.
  row->instances = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 100, 64);
  row->instances->SetData(row->matrices);
  row->args = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::IndirectArguments, 1, 20);
  // Fewer than the 100 matrices in the buffer on purpose: a draw that took its count from the
  // buffer's size would light cells 40 and 99.
  row->argCount = 40;
  Step();
  Read();
  EXPECT_EQ(renderer->lastFrameStats().instances, 40);
  EXPECT_GT(Cell(0, 16), 200);
  EXPECT_GT(Cell(39, 16), 200);
  EXPECT_LT(Cell(40, 16), 30);
  EXPECT_LT(Cell(99, 16), 30);
}

INSTANTIATE_TEST_SUITE_P(IndirectAndFallback, GLIndirectTest, ::testing::Values(true, false));

// Meshes are uploaded with 16-bit indices when their vertices fit and 32-bit ones otherwise; a
// quad made of the last vertices of a mesh too big for 16 bits must still be drawn where it is.
TEST_P(GLIndexSizeTest, SmallAndHugeMeshesAreBothDrawn) {
  Open(GetParam());
  camera->transform()->SetPosition({0, 2, -10});
  // Needs at least four vertices, as the quad is made of the last four. With 70000 its indices are
  // 69996 to 69999; cut to 16 bits they would be 4460 to 4463, which all lie on the one point far
  // below, and the quad would vanish.
  auto quadMesh = [](const char* name, size_t vertices) {
    auto m = std::make_shared<Mesh>(name);
    std::vector<Vector3> v(vertices, Vector3{0, -100, 0});  // unused vertices far below the view
    const auto n = static_cast<std::uint32_t>(vertices);
    v[n - 4] = {-2, 0, 0}, v[n - 3] = {-2, 4, 0}, v[n - 2] = {2, 4, 0}, v[n - 1] = {2, 0, 0};
    m->SetVertices(v);
    // The two triangles are listed once in each winding, so the quad shows whichever side is
    // culled.
    m->SetTriangles({n - 4, n - 3, n - 2, n - 4, n - 2, n - 1, n - 4, n - 2, n - 3, n - 4, n - 1, n - 2});
    return m;
  };
  auto red = Material::Create("Thornvale/Unlit", "Red");
  red->SetColor(Color(1, 0, 0));
  auto blue = Material::Create("Thornvale/Unlit", "Blue");
  blue->SetColor(Color(0, 0, 1));
  // The quads cover x from -4.5 to -0.5 and from 0.5 to 4.5, so neither reaches the other's half,
  // and the probes on the middle row pass through both at their middle height.
  Object("Small", quadMesh("Small", 4), red)->transform()->SetPosition({-2.5f, 0, 0});
  Object("Huge", quadMesh("Huge", 70000), blue)->transform()->SetPosition({2.5f, 0, 0});
  Step(2);
  Read();
  Pixel left = At(0.3f, 0.5f), right = At(0.7f, 0.5f);
  EXPECT_GT(left.r, 200) << "the small mesh (16-bit indices)";
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200) << "the huge mesh (32-bit indices)";
  EXPECT_LT(right.r, 60);
  EXPECT_EQ(device->caps().invalidatesDepth, true) << "both contexts can drop the frame's depth";
}

// Linked programs are kept as the driver's binaries: a second start takes them from the content
// cache instead of compiling, and binaries the driver refuses are compiled again.
TEST_F(GLRenderTest, ShaderProgramsComeBackFromTheDriversBinaries) {
  // The process number keeps runs at the same time apart, and removing the folder first makes sure
  // the first start finds no binaries.
  const std::string folder = ::testing::TempDir() + "gl-programs-" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  ContentCache::SetFolder(folder);
  // A guard, because the test can end early by skipping, returning or a failed assertion, and the
  // cache folder is shared by the whole process: left set, it would carry over into later tests.
  struct Restore {
    std::string folder;
    ~Restore() {
      ContentCache::SetFolder({});
      std::filesystem::remove_all(folder);
    }
  } restore{folder};
  // One start of the game. From the second call on, the old renderer is closed and the engine
  // replaced first, so programs can't survive in the old context and have to come from the cache
  // or the compiler. `gl` is closed while its engine still exists.
  auto Start = [&] {
    if (m_Engine && renderer) {
      gl.Close(m_Engine);
      m_Engine = std::make_unique<Engine>();
    }
    Open(false);
    if (!device) return;
    BuildWorld();
    camera->transform()->SetPosition({0, 2.5f, -9});
    Step(2);
    ExpectWorldPicture();
  };
  // The counters run on through the process, so just the differences between two readings say
  // something about this test.
  const ContentCache::Stats before = ContentCache::stats();
  Start();
  // A skip inside Open ends Open but not this test, so on a machine without a context `device` is
  // still null here.
  if (!device) return;
  if (!device->caps().programBinaries) GTEST_SKIP() << "the driver offers no program binary format";
  // The number the rest is measured by: the second start must hit this many, and the third, after
  // the binaries are spoilt, must store as many again.
  const int kept = ContentCache::stats().stores - before.stores;
  EXPECT_GE(kept, 4) << "the sky, line and UI programs and at least one scene variant";

  const int hits = ContentCache::stats().hits;
  Start();
  EXPECT_EQ(ContentCache::stats().hits - hits, kept) << "every program from its binary";

  // Binaries of another driver (or garbage) under the same keys: refused, compiled, kept anew.
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    // An entry's name is "glprogram-", ten characters, followed by its key as 16 hexadecimal
    // digits. Parsing the key back lets the garbage be stored under exactly the key the next start
    // asks for.
    const std::string name = e.path().filename().string();
    if (name.rfind("glprogram-", 0) != 0) continue;
    const std::uint64_t key = std::stoull(name.substr(10, 16), nullptr, 16);
    const std::vector<std::uint8_t> garbage(64, 0x5a);
    ASSERT_TRUE(ContentCache::Store("glprogram", key, garbage));
  }
  // Read after the loop, so storing the garbage itself is not counted among the programs kept
  // anew.
  const int storesBeforeRefused = ContentCache::stats().stores;
  Start();
  EXPECT_EQ(ContentCache::stats().stores - storesBeforeRefused, kept);
}

// Every kind of program drawn once with each program passing only the values it needs and once
// with all of them passing and reading the one set: the pictures are the same to the bit.
class GLSharedInputsTest : public GLRenderTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Contexts, GLSharedInputsTest, ::testing::Values(false, true),
                         [](const auto& context) { return context.param ? "ES30" : "GL33"; });

TEST_P(GLSharedInputsTest, EveryKindOfProgramDrawsTheSamePictureEitherWay) {
  const bool gles = GetParam();
  // Indexed by `shared`: 0 is the picture with separate inputs, 1 the one with the common set.
  std::vector<Color32> picture[2];
  for (bool shared : {false, true}) {
    if (m_Engine && renderer) {
      gl.Close(m_Engine);
      m_Engine = std::make_unique<Engine>();
    }
    Open(gles, true, shared);
    if (!device) return;
    // Without this a device that ignored the request would draw the same form twice, and the
    // comparison would pass having shown nothing.
    ASSERT_EQ(device->caps().sharedInputs, shared);
    BuildWorld();
    // BuildWorld turns fog off, so this has to come after it; with fog on, its values have to
    // reach the programs too.
    RenderSettings::fog = true;
    auto box = [&](const char* shader, Color c, Vector3 at) {
      auto m = Material::Create(shader, shader);
      m->SetColor(c);
      auto mesh = Box(shader, {1, 1, 1});
      std::vector<Vector2> uv;
      for (size_t i = 0; i < mesh->vertices().size(); ++i)
        uv.push_back({i % 4 == 1 || i % 4 == 2 ? 1.f : 0.f, i % 4 >= 2 ? 1.f : 0.f});
      // These follow the corner order of Box: corners 0 to 3 of a face get (0,0), (1,0), (1,1) and
      // (0,1), so the whole texture lies once on each face.
      mesh->SetUVs(uv);
      Object(shader, mesh, m)->transform()->SetPosition(at);
      return m;
    };
    box("Thornvale/Unlit", Color(0.9f, 0.8f, 0.1f), {-3, 1, -4});
    box("Thornvale/LitTransparent", Color(0.2f, 0.3f, 0.9f, 0.5f), {3, 1, -4});
    box("Thornvale/Water", Color(0.1f, 0.3f, 0.5f, 0.7f), {-1.5f, 0.2f, -6});
    // Cut out where the texture is clear, two-sided so its inside shows through the holes.
    auto holes = std::make_shared<Texture2D>(8, 8, false);
    // Texels alternate between opaque and fully clear, differing in alpha alone, so half of the
    // cutout box is holes.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) holes->SetPixel(x, y, (x + y) % 2 ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0));
    holes->Apply();
    auto cutout = box("Thornvale/LitCutout", Color(0.8f, 0.4f, 0.3f), {1.5f, 1, -6});
    cutout->SetTexture("_MainTex", holes);
    cutout->SetDoubleSided(true);
    GameObject* lamp = Create("Lamp");
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 6;
    light->color = Color(1, 0.5f, 0.2f);
    // Close to the cutout box and within 6 units of the other boxes, so the point light's values
    // take part in the picture.
    lamp->transform()->SetPosition({2, 1.5f, -5.5f});
    camera->transform()->SetPosition({0, 2.5f, -9});
    // Both rounds must take the same number of steps, or whatever moves with time would differ
    // between the pictures.
    Step(2);
    Read();
    // A copy, since ExpectWorldPicture reads into `pixels` again and the next round overwrites it.
    picture[shared] = pixels;
    ExpectWorldPicture();
    const std::string name = std::string("gl_every_program_") + (gles ? "es30" : "gl33") + (shared ? "_shared" : "");
    if (const char* out = std::getenv("THORNVALE_TEST_SHOTS"))
      ImageIO::WritePNG(std::string(out) + "/" + name + ".png", pixels, w, h);
  }
  ASSERT_EQ(picture[0].size(), picture[1].size());
  size_t differ = 0;
  // Exact equality can be asked for here because both pictures come from the same driver in one
  // run. Alpha is compared as well as the colours.
  for (size_t i = 0; i < picture[0].size(); ++i)
    if (std::memcmp(&picture[0][i], &picture[1][i], sizeof(Color32)) != 0) ++differ;
  EXPECT_EQ(differ, 0u) << "pixels that differ between the two forms";
}

// The window shows the finished frame pixel for pixel.
class GLPresentTest : public GLRenderTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Contexts, GLPresentTest, ::testing::Values(false, true),
                         [](const auto& context) { return context.param ? "ES30" : "GL33"; });

TEST_P(GLPresentTest, TheWindowShowsTheFinishedFrame) {
  Open(GetParam());
  if (!device) return;
  BuildWorld();
  camera->transform()->SetPosition({0, 2.5f, -9});
  std::vector<Color32> shown;
  int sw = 0, sh = 0;
  EXPECT_FALSE(device->ReadWindowPixels(shown, sw, sh)) << "nothing is shown before the first frame";
  Step(2);
  // Also fills `pixels`, w and h, which the comparison with the window needs.
  ExpectWorldPicture();
  ASSERT_TRUE(device->ReadWindowPixels(shown, sw, sh));
  // The sizes are asserted first because the loop below indexes both pictures by the window's
  // length.
  ASSERT_EQ(sw, w);
  ASSERT_EQ(sh, h);
  size_t differ = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    if (std::memcmp(&shown[i], &pixels[i], sizeof(Color32)) != 0) ++differ;
  EXPECT_EQ(differ, 0u) << "pixels of the window that are not the frame's";
}

TEST_F(GLRenderTest, ScreenshotIsWrittenAsPng) {
  Open(false);
  BuildWorld();
  std::string path = ::testing::TempDir() + "/thornvale_shot.png";
  bool saved = false;
  // The callback writes to a local by reference, so it has to run before the test ends; checking
  // `saved` right after one Step requires it to have run within that Step.
  renderer->RequestScreenshot(path, [&](bool ok) { saved = ok; });
  Step();
  EXPECT_TRUE(saved);
  // Loading the file again shows that it decodes and has the frame's size, which a check for its
  // existence would not.
  auto tex = Texture2D::LoadFromFile(path);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 320);
  EXPECT_EQ(tex->height(), 180);
}

class GLCanvasTest : public GLRenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GLCanvasTest, BarTextAndClippedContentShowTheirColoursWhereTheyAre) {
  Open(GetParam());
  EXPECT_EQ(device->caps().gles, GetParam());
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color::black();
  // Matching the offscreen picture, and with a constant pixel size, one UI unit is one pixel, so
  // the numbers given to `place` can be probed directly.
  Canvas::SetScreenSize({320, 180});
  GameObject* root = Create("HUD");
  root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  // Anchors and pivot all sit at the bottom left, which makes position and size plain distances
  // from the parent's corner. For Content that parent is the viewport, not the screen.
  auto place = [&](GameObject* go, float x, float y, float bw, float bh) {  // from the bottom left
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({bw, bh});
    rt->SetAnchoredPosition({x, y});
  };
  GameObject* bar = Create("Health Bar", root->transform());
  place(bar, 20, 20, 200, 16);
  auto* fill = bar->AddComponent<Image>();
  fill->color = Color(0.9f, 0.1f, 0.1f);
  fill->type = ImageType::Filled;
  // Half of 200 pixels: x from 20 to 120 is red and the rest up to 220 is left undrawn, which the
  // probes at 60 and 180 tell apart.
  fill->SetFillAmount(0.5f);
  GameObject* label = Create("Label", root->transform());
  place(label, 20, 100, 280, 60);
  auto* text = label->AddComponent<Text>();
  text->fontSize = 48;
  // The colour is (64, 255, 64), inside the limits for green used in the count below, which the
  // red bar and the blue content stay out of.
  text->SetText("<color=#40FF40>HHHH</color>");
  // A scroll view's viewport clips its taller content.
  GameObject* viewport = Create("Viewport", root->transform());
  place(viewport, 240, 20, 60, 40);
  viewport->AddComponent<RectMask2D>();
  GameObject* content = Create("Content", viewport->transform());
  // 70 high in a viewport of 40: unclipped it would reach from y = 20 to 90 and cover the probe at
  // 75, while the viewport ends at 60.
  place(content, 0, 0, 60, 70);
  content->AddComponent<Image>()->color = Color(0.1f, 0.2f, 0.95f);
  Step(2);
  Read();
  if (const char* out = std::getenv("THORNVALE_TEST_SHOTS"))
    ImageIO::WritePNG(std::string(out) + "/gl_ui.png", pixels, w, h);

  // Half a pixel is added so the fraction points at a pixel's centre and rounding down in At can't
  // slip to a neighbour. y = 28 from the bottom becomes row 151 from the top.
  auto px = [&](int x, int yFromBottom) { return At((x + 0.5f) / w, 1 - (yFromBottom + 0.5f) / h); };
  EXPECT_GT(px(60, 28).r, 180) << "the filled half of the bar";
  EXPECT_LT(px(60, 28).g, 60);
  EXPECT_LT(px(180, 28).r, 30) << "the empty half shows what is behind";
  EXPECT_GT(px(270, 40).b, 200) << "scroll content inside its viewport";
  EXPECT_LT(px(270, 75).b, 30) << "and clipped above it";
  // Green text somewhere along its line, nothing green above or below it.
  int green = 0, stray = 0;
  // Letters are thin and their exact place depends on the font, so green pixels are counted over
  // the label's band, 100 to 159 from the bottom, instead of probing single points.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color32 c = pixels[static_cast<size_t>(y) * w + x];
      bool g = c.g > 150 && c.r < 120;
      int fromBottom = h - 1 - y;
      if (fromBottom >= 100 && fromBottom < 160) green += g;  // the text's line
      else stray += g;
    }
  EXPECT_GT(green, 400) << "four capital letters of 48 px";
  EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(OpenGL33AndES30, GLCanvasTest, ::testing::Values(false, true));

}  // namespace
}  // namespace Thornvale
