// The movement yard through the GL device offscreen, as the player sees it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/scenes/movement_test.h"
#include "platform/render/image_io.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "tests/support/fixture.h"
#include "tests/support/offscreen_gl.h"

namespace Thornvale {
namespace {

class YardPictureTest : public Testing::EngineTest {
 protected:
  void TearDown() override { gl.Close(m_Engine); }
  Testing::OffscreenGL gl;
};

// Standing on the ledge and looking out over the yard, the ground reaches the horizon: past the
// yard's own ground there is meadow, not the dark underside of the sky.
TEST_F(YardPictureTest, FromTheLedgeTheGroundRunsToTheHorizon) {
  std::string error;
  if (!gl.Open(engine(), {.width = 640, .height = 360}, error)) {
    if (!gl.contextMade()) GTEST_SKIP() << error;
    FAIL() << error;
  }
  RenderSystem* renderer = gl.renderer();
  Canvas::SetScreenSize({640, 360});

  BuildMovementTestScene(scene());
  using namespace MovementTestLayout;
  scene().FindWithTag("Player")->transform()->SetPosition({0, kLedgeHeight + 0.02f, kLedgeFaceZ + 2});
  Step(3);

  std::vector<Color32> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadPixels(px, w, h));
  if (const char* out = std::getenv("THORNVALE_TEST_SHOTS")) ImageIO::WritePNG(std::string(out) + "/yard_ledge.png", px, w, h);
  // Rows are stored from the top. The horizon is at the middle; below it, all the way down, the
  // picture is ground: green-ish and never dark.
  for (float fy : {0.53f, 0.58f, 0.63f, 0.68f, 0.73f}) {
    const Color32 c = px[static_cast<size_t>(fy * (h - 1)) * w + static_cast<size_t>(w / 2)];
    SCOPED_TRACE(testing::Message() << "row " << fy << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b));
    EXPECT_GT(c.r + c.g + c.b, 3 * 90);
    EXPECT_GT(c.g, c.b);
  }
}

}  // namespace
}  // namespace Thornvale
