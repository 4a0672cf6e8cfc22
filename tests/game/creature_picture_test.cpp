// The three creatures through the GL device offscreen, side by side on a meadow in sunlight, as
// the gallery shows them (no UI): each reads by its own colours against the grass, and after
// "Die" all three lie low.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/content/creature_models.h"
#include "game/content/meshes.h"
#include "platform/animation/animator.h"
#include "platform/device/window.h"
#include "platform/render/camera.h"
#include "platform/render/devices.h"
#include "platform/render/image_io.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr int kWidth = 480, kHeight = 270;

// What sets each kind apart at a glance: the raider's crimson, the deer's light brown, the
// boar's near-black hide. Grass is green and the sky blue, so none of these is background.
bool LooksLike(std::string_view kind, Color32 c) {
  const int r = c.r, g = c.g, b = c.b;
  if (kind == "raider") return r > 70 && r > 2 * g && r > 2 * b;
  if (kind == "deer") return r > 90 && r > g && g > b && g * 10 > r * 5 && b * 10 < g * 8;
  return r + g + b < 140 && r * 10 >= g * 9 && r >= b;
}

class CreaturePictureTest : public Testing::EngineTest {
 protected:
  void TearDown() override {
    m_Engine.reset();  // the device goes before its context
    window.reset();
  }
  // Pixels of `kind`'s colours inside the screen box around a creature standing at `feet`, from
  // `low` to `high` metres above them.
  int Count(std::string_view kind, Vector3 feet, float low, float high) {
    const Vector3 a = camera->WorldToScreenPoint(feet + Vector3{-1.1f, low, 0});
    const Vector3 b = camera->WorldToScreenPoint(feet + Vector3{1.1f, high, 0});
    int n = 0;
    for (int y = std::max(0, int(a.y)); y < std::min(kHeight, int(b.y)); ++y)
      for (int x = std::max(0, int(a.x)); x < std::min(kWidth, int(b.x)); ++x)
        n += LooksLike(kind, pixels[size_t(kHeight - 1 - y) * kWidth + size_t(x)]);  // rows are stored from the top
    return n;
  }
  bool Render(const char* shot) {
    int w = 0, h = 0;
    if (!renderer->ReadPixels(pixels, w, h) || w != kWidth || h != kHeight) return false;
    if (const char* out = std::getenv("THORNVALE_TEST_SHOTS")) ImageIO::WritePNG(std::string(out) + "/" + shot, pixels, w, h);
    return true;
  }

  std::unique_ptr<GameWindow> window;
  RenderSystem* renderer = nullptr;
  Camera* camera = nullptr;
  std::vector<Color32> pixels;
};

TEST_F(CreaturePictureTest, EachKindReadsByItsColoursAndAllLieLowOnceDead) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.hidden = true;
  o.vsync = 0;
  std::string error;
  window = CreateGameWindow(o, error);
  if (!window) GTEST_SKIP() << "no GL context: " << error;
  auto device = CreateGLDevice(*window, {}, error);
  ASSERT_TRUE(device) << error;
  renderer = engine().AddSystem(std::make_unique<RenderSystem>(std::move(device)));
  Canvas::SetScreenSize({kWidth, kHeight});

  RenderSettings::Reset();
  RenderSettings::ambientLight = {0.42f, 0.45f, 0.5f, 1};
  GameObject* ground = Create("Meadow");
  ground->transform()->SetPosition({0, -0.1f, 4});
  ground->AddComponent<MeshFilter>()->sharedMesh = Content::Box("Meadow", {40, 0.2f, 40}, {0.32f, 0.52f, 0.22f});
  ground->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Thornvale/Lit", "Meadow"));
  GameObject* sun = Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = {1.0f, 0.95f, 0.85f};
  light->intensity = 1.1f;
  sun->transform()->SetEulerAngles({42, 35, 0});
  RenderSettings::sun = light;
  GameObject* eye = Create("Camera");
  camera = eye->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.62f, 0.75f, 0.92f, 1};
  eye->transform()->SetPositionAndRotation({0, 1.5f, -6}, Quaternion::Euler(8, 0, 0));

  std::vector<std::pair<std::string_view, Vector3>> standing;
  std::vector<Animator*> animators;
  float x = -2.6f;
  for (std::string_view kind : Content::kCreatureKinds) {
    GameObject* go = Create("Creature");
    go->transform()->SetPositionAndRotation({x, 0, 0}, Quaternion::Euler(0, -125, 0));
    animators.push_back(Content::BuildCreatureVisual(*go, kind).animator);
    standing.emplace_back(kind, Vector3{x, 0, 0});
    x += 2.6f;
  }
  Step(3);
  ASSERT_TRUE(Render("creatures_standing.png"));
  for (auto [kind, feet] : standing) {
    SCOPED_TRACE(std::string(kind));
    // Its own colours where it stands, tall ones up high too; hardly any crimson or light brown
    // where it is not the raider or the deer (dark leather is on the raider too, so the boar's
    // darkness is not counted against him).
    EXPECT_GT(Count(kind, feet, 0, 2), 150);
    if (kind != "boar") {
      EXPECT_GT(Count(kind, feet, 0.9f, 2), 40);
    }
    for (std::string_view other : Content::kCreatureKinds)
      if (other != kind && other != "boar") {
        EXPECT_LT(Count(other, feet, 0, 2), Count(kind, feet, 0, 2) / 4) << other;
      }
  }

  for (Animator* a : animators) a->SetTrigger("Die");
  Step(int(Content::kCreatureDeathLength / 0.02f) + 10);
  ASSERT_TRUE(Render("creatures_dead.png"));
  for (auto [kind, feet] : standing) {
    SCOPED_TRACE(std::string(kind));
    EXPECT_GT(Count(kind, feet, -0.2f, 0.6f), 60);
    EXPECT_LT(Count(kind, feet, 0.8f, 2.2f), 10);
  }
}

}  // namespace
}  // namespace Thornvale
