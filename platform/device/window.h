#pragma once
// The game's window and its drawing context. Created once at start by the windowed binary and
// the on-screen tests; headless runs have none.
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace Thornvale {

struct WindowOptions {
  std::string title = "Thornvale";
  int width = 1280, height = 720;
  bool fullScreen = false;
  bool hidden = false;   // tests draw without showing anything
  bool gles = false;     // ask for OpenGL ES 3.0 instead of OpenGL 3.3 core
  int vsync = 1;
};

class GameWindow {
 public:
  virtual ~GameWindow() = default;
  // Handles pending events; false once the user asked to close the window.
  virtual bool PumpEvents() = 0;
  virtual void SwapBuffers() = 0;
  virtual void DrawableSize(int& width, int& height) const = 0;
  virtual void SetFullScreen(bool on) = 0;
  virtual bool fullScreen() const = 0;
  virtual bool isGLES() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Locks and hides the mouse for looking around (relative motion).
  virtual void SetCursorLocked(bool locked) = 0;
};

// An SDL window with an OpenGL (ES) context current on this thread; null with `error` set when
// no display or context is available.
std::unique_ptr<GameWindow> CreateGameWindow(const WindowOptions& options, std::string& error);

// Pumps the window's events at the start of every frame; F11 toggles full screen and closing the
// window asks the engine to quit.
class WindowSystem final : public EngineSystem {
 public:
  explicit WindowSystem(GameWindow* window) : m_Window(window) {}
  void BeginFrame() override;
  GameWindow* window() const { return m_Window; }

 private:
  GameWindow* m_Window;
};

}  // namespace Thornvale
