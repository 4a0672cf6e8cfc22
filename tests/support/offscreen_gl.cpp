/*
 * Opens a hidden GL window, builds a render device on it and gives that device to the engine
 * inside a RenderSystem. Only the window is owned here; Close drops the borrowed pointers once the
 * engine is gone.
 */
#include "tests/support/offscreen_gl.h"

#include <cstdlib>

namespace Thornvale::Testing {

bool OffscreenGL::Open(Engine& engine, const Options& options, std::string& error) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (options.gles) ::setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.hidden = true;
  w.gles = options.gles;
  w.vsync = 0;
  m_Window = CreateGameWindow(w, error);
  // Cleared before the failure check, so neither outcome leaves the override in the environment.
  if (options.gles) ::unsetenv("MESA_GLES_VERSION_OVERRIDE");
  if (!m_Window) {
    error = "no GL context: " + error;
    return false;
  }
  GLDeviceOptions g;
  g.allowIndirect = options.allowIndirect;
  g.sharedInputs = options.sharedInputs;
  std::unique_ptr<RenderDevice> device = CreateGLDevice(*m_Window, g, error);
  if (!device) return false;
  m_Device = device.get();
  m_Renderer = engine.AddSystem(std::make_unique<RenderSystem>(std::move(device)));
  return true;
}

void OffscreenGL::Close(std::unique_ptr<Engine>& engine) {
  engine.reset();
  m_Renderer = nullptr;
  m_Device = nullptr;
  m_Window.reset();
}

}  // namespace Thornvale::Testing
