#pragma once
// Pictures in tests: a hidden window (SDL's offscreen driver) whose GL device is installed as
// the test engine's renderer. The device must go before its context, so the engine is torn down
// first (Close).
//
//   OffscreenGL gl;
//   if (!gl.Open(engine(), {.width = 640, .height = 360}, error)) GTEST_SKIP() << error;
//   ... gl.renderer()->ReadPixels(...)
//   // TearDown: gl.Close(m_Engine);
#include <memory>
#include <optional>
#include <string>

#include "platform/device/window.h"
#include "platform/engine/engine.h"
#include "platform/render/devices.h"
#include "platform/render/render_system.h"

namespace Thornvale::Testing {

class OffscreenGL {
 public:
  struct Options {
    int width = 640, height = 360;
    bool gles = false;                                // an OpenGL ES 3.0 context (Mesa is told to offer 3.0)
    bool allowIndirect = true;                        // false: the device's plain instanced path
    std::optional<bool> sharedInputs = std::nullopt;  // unset: as the device decides for the driver
  };

  // Opens the window and adds the renderer to `engine`. False, with `error` saying why, when no
  // GL context can be had (the test then skips); a context without what the renderer needs is an
  // error too, which the caller should fail on (`contextMade` tells the two apart).
  bool Open(Engine& engine, const Options& options, std::string& error);
  bool contextMade() const { return m_Window != nullptr; }

  RenderSystem* renderer() const { return m_Renderer; }
  RenderDevice* device() const { return m_Device; }

  // Tears the engine down, then the window and its context.
  void Close(std::unique_ptr<Engine>& engine);

 private:
  std::unique_ptr<GameWindow> m_Window;
  RenderSystem* m_Renderer = nullptr;
  RenderDevice* m_Device = nullptr;
};

}  // namespace Thornvale::Testing
