// The HUD and the inventory screen of the gameplay scene, drawn through the GL device offscreen
// with the world cameras off, match reference pictures kept in tests/game/reference/. Reworking
// how the UI is laid out and drawn must not change what the player sees; a change of the UI's
// content is accepted by regenerating the references (THORNVALE_WRITE_UI_REFERENCES=1) and
// looking at them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

#include "game/scenes/scenes.h"
#include "inventory/inventory_controller.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/camera.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/render/ui_font.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "player/movement/player_input_handler.h"
#include "tests/support/fixture.h"
#include "tests/support/offscreen_gl.h"

namespace Thornvale {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kDt = 1.f / 60.f;

std::string ReferencePath(const std::string& name) {
  return std::string(THORNVALE_SOURCE_DIR) + "/tests/game/reference/" + name + ".png";
}

class UIReferenceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    std::string error;
    Shader::ResetGlobals();
    if (!m_GL.Open(engine(), {.width = kWidth, .height = kHeight}, error)) {
      if (!m_GL.contextMade()) GTEST_SKIP() << error;
      FAIL() << error;
    }
    m_Render = m_GL.renderer();
    Canvas::SetScreenSize({kWidth, kHeight});
    m_PreviousFont = Fonts::Default();
    if (auto font = UIFont::LoadDefault()) Fonts::SetDefault(std::move(font));
    InputFeed::Reset();
    InputDriver::Ensure();
    RegisterScenes();
    SceneManager::LoadNow(scene(), *SceneManager::Get("Gameplay"));
    // Only the overlay: the world behind it is other code's business and changes on its own.
    for (Camera* c : scene().FindObjectsOfType<Camera>(true)) c->SetEnabled(false);
    Step(20, kDt);
    // The level's line shows the navigation mesh's build progress, which runs on a worker
    // thread: wait for it, so the picture does not depend on how busy the machine is. The wait's
    // frames let no game time pass: what moves with time (the tutorial's blinking recipe) must
    // stand where the fixed frames put it, however long the build took.
    if (auto* nav = scene().FindObjectOfType<NavMeshSurface>(true))
      for (int i = 0; i < 6000 && !nav->isReady() && !nav->failed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Step(1, 0.f);
      }
  }
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    Fonts::SetDefault(m_PreviousFont);
    m_GL.Close(m_Engine);
  }

  // Fraction of pixels whose colour differs from the reference by more than a small amount.
  void ExpectMatchesReference(const std::string& name) {
    Step(2, kDt);
    std::vector<Color32> px;
    int w = 0, h = 0;
    ASSERT_TRUE(m_Render->ReadPixels(px, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    const std::string path = ReferencePath(name);
    if (std::getenv("THORNVALE_WRITE_UI_REFERENCES")) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_TRUE(ImageIO::WritePNG(path, px, w, h));
      GTEST_SKIP() << "wrote " << path;
    }
    std::vector<Color32> ref;
    int rw = 0, rh = 0;
    ASSERT_TRUE(ImageIO::DecodeFile(path, ref, rw, rh)) << "no reference picture at " << path;
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < px.size(); ++i) {
      int d = std::max({std::abs(px[i].r - ref[i].r), std::abs(px[i].g - ref[i].g), std::abs(px[i].b - ref[i].b)});
      if (d > 40) ++differing;
      if (ref[i].r + ref[i].g + ref[i].b > 30) ++drawn;
    }
    EXPECT_GT(drawn, px.size() / 50) << "the reference shows the UI, not an empty screen";
    const std::string actual = ::testing::TempDir() + "ui_" + name + ".png";
    EXPECT_LT(differing, px.size() / 1000) << differing << " pixels differ from " << path
                                           << (ImageIO::WritePNG(actual, px, w, h) ? "; this run drew " + actual : "");
  }

  Testing::OffscreenGL m_GL;
  RenderSystem* m_Render = nullptr;
  FontRef m_PreviousFont;
};

TEST_F(UIReferenceTest, HudLooksAsBefore) { ExpectMatchesReference("hud"); }

TEST_F(UIReferenceTest, OpenInventoryWithAnAxeLooksAsBefore) {
  InventoryController* inventory = InventoryController::Instance();
  ASSERT_NE(inventory, nullptr);
  int added = 0;
  ASSERT_TRUE(inventory->AddItemToCollection("Axe", 1, "Inventory", added));
  ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
  Step(60, kDt);  // past the panel's opening animation
  ASSERT_FALSE(inventory->IsClosed());
  ExpectMatchesReference("inventory");
}

}  // namespace
}  // namespace Thornvale
