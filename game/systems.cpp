#include "game/systems.h"

#include "platform/audio/audio_system.h"
#include "platform/device/application.h"
#include "platform/device/window.h"
#include "platform/engine/engine.h"
#include "platform/input/input_driver.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/devices.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_font.h"

namespace Thornvale {

namespace {
// The window outlives every system of the run (the GL device draws into its context).
std::unique_ptr<GameWindow> s_Window;

struct WindowCloser final : EngineSystem {
  ~WindowCloser() override { s_Window.reset(); }
};
}  // namespace

bool InstallSystems(Engine& engine, const Options& options, std::string& error) {
  // Each service adds itself here, in frame order: input, physics, rendering, audio.
  Application::SetHeadless(options.headless);
  // Text is laid out with the real font's metrics in both modes, so a headless run wraps and
  // places text exactly as the window shows it.
  if (auto font = UIFont::LoadDefault()) Fonts::SetDefault(std::move(font));
  if (options.headless) {
    InputDriver::Ensure();
    PhysicsWorld::Ensure();
    engine.AddSystem(std::make_unique<RenderSystem>(CreateRecordingDevice()));
    // Silent, but still tracks what plays, where, how loud and for how long.
    engine.AddSystem(AudioSystem::CreateHeadless());
    return true;
  }
  WindowOptions wo;
  wo.gles = options.gles;
  s_Window = CreateGameWindow(wo, error);
  if (!s_Window && !wo.gles) {
    // Phones and some desktops only offer OpenGL ES; the same shaders run on it.
    std::string desktopError = error;
    wo.gles = true;
    s_Window = CreateGameWindow(wo, error);
    if (s_Window)
      Log::Warning("Desktop OpenGL 3.3 is not available (" + desktopError + "); drawing with OpenGL ES 3.0");
    else
      error = desktopError + "; OpenGL ES 3.0 neither: " + error;
  }
  if (!s_Window) return false;
  auto device = CreateGLDevice(*s_Window, {}, error);
  if (!device) {
    s_Window.reset();
    return false;
  }
  Log::Info("Rendering with " + device->caps().name);
  // The window's event pump runs first so input sees this frame's events.
  engine.AddSystem(std::make_unique<WindowSystem>(s_Window.get()));
  InputDriver::Ensure();
  PhysicsWorld::Ensure();
  engine.AddSystem(std::make_unique<RenderSystem>(std::move(device)));
  // OpenAL on the default device, or silent with a warning when none opens.
  engine.AddSystem(AudioSystem::CreateDefault());
  // Systems are destroyed in the order they were added: this one, after the renderer, closes
  // the window once the device is gone.
  engine.AddSystem(std::make_unique<WindowCloser>());
  return true;
}

bool SaveScreenshot(Engine& engine, const std::string& path, std::string& error) {
  auto* render = engine.GetSystem<RenderSystem>();
  if (!render) {
    error = "no renderer is installed, so there is no picture to save to '" + path + "'";
    return false;
  }
  std::vector<Color32> pixels;
  int w = 0, h = 0;
  if (!render->ReadPixels(pixels, w, h)) {
    error = "a headless run draws no picture; run with a window (SDL_VIDEODRIVER=offscreen works without a display)";
    return false;
  }
  if (!ImageIO::WritePNG(path, pixels, w, h)) {
    error = "could not write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace Thornvale
