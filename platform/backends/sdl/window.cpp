// The SDL window and its OpenGL (ES) context.
#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "platform/backends/sdl/sdl_input.h"
#include "platform/backends/sdl/window_events.h"
#include "platform/device/quality.h"
#include "platform/device/screen.h"
#include "platform/device/window.h"
#include "platform/log/log.h"

namespace Thornvale {

namespace {

// Focus and pause as the game hears them: the window losing or regaining the keyboard, and the
// app going to the background (a phone) or the window being minimised (a desk) and back.
void ForwardApplicationEvent(const SDL_Event& e) {
  Engine* engine = Engine::Instance();
  if (!engine) return;
  if (e.type == SDL_APP_WILLENTERBACKGROUND) engine->SetPaused(true);
  if (e.type == SDL_APP_DIDENTERFOREGROUND) engine->SetPaused(false);
  // SDL_Event is a union: e.window means something only for SDL_WINDOWEVENT, so every other type
  // has to leave before the switch reads it.
  if (e.type != SDL_WINDOWEVENT) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: engine->SetFocused(false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: engine->SetFocused(true); break;
    case SDL_WINDOWEVENT_MINIMIZED: engine->SetPaused(true); break;
    case SDL_WINDOWEVENT_RESTORED: engine->SetPaused(false); break;
    default: break;
  }
}

// Removal goes by id because two std::function objects cannot be compared with each other.
struct ListenerEntry {
  int id;
  SdlEventListener fn;
};
// A function-local static is built on first use, so a listener can be added even while other
// globals are still being constructed.
std::vector<ListenerEntry>& Listeners() {
  static std::vector<ListenerEntry> l;
  return l;
}

// Owns the SDL window, its GL context and one reference on SDL's video subsystem. The same object
// serves as the window and as the backend Screen calls for resolution, vsync and display modes.
class SdlWindow final : public GameWindow, public DisplayBackend {
 public:
  SdlWindow(SDL_Window* w, SDL_GLContext c, bool gles) : m_Window(w), m_Context(c), m_Gles(gles) {
    Screen::SetBackend(this);
    int dw = 0, dh = 0;
    DrawableSize(dw, dh);
    Screen::NotifySize(dw, dh);
  }
  ~SdlWindow() override {
    // If a newer window has already registered itself, it stays the backend. After that, teardown
    // runs in reverse order of creation: context, window, subsystem.
    if (Screen::backend() == this) Screen::SetBackend(nullptr);
    SDL_GL_DeleteContext(m_Context);
    SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool PumpEvents() override {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // A quit does not end the loop: the events queued behind it still reach the engine and the
      // listeners, and only then does the caller get false.
      if (e.type == SDL_QUIT) open = false;
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
        // The event carries the size in window units, while Screen is given pixels: on a display
        // scaled by 2, a 1280 x 720 window draws 2560 x 1440.
        int w = 0, h = 0;
        DrawableSize(w, h);
        Screen::NotifySize(w, h);
      }
      // Key repeats are skipped, otherwise holding F11 would flip the mode back and forth.
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) Screen::SetFullScreen(!fullScreen());
      ForwardApplicationEvent(e);
      // Listeners run in the order they were added. One must not add or remove listeners during
      // its call, since this loop walks the vector itself.
      for (auto& l : Listeners()) l.fn(e);
    }
    return open;
  }

  void SwapBuffers() override { SDL_GL_SwapWindow(m_Window); }
  void DrawableSize(int& w, int& h) const override { SDL_GL_GetDrawableSize(m_Window, &w, &h); }
  void SetFullScreen(bool on) override {
    SDL_SetWindowFullscreen(m_Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int w = 0, h = 0;
    DrawableSize(w, h);
    Screen::NotifySize(w, h);
  }
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so the test is true for
  // either kind of full screen.
  bool fullScreen() const override { return (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  bool isGLES() const override { return m_Gles; }
  void SetTitle(const std::string& t) override { SDL_SetWindowTitle(m_Window, t.c_str()); }
  void SetCursorLocked(bool locked) override { SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE); }

  // DisplayBackend
  void ApplyResolution(int width, int height, bool full) override {
    // The mode changes first, so that a window leaving full screen then takes the requested size.
    // In full screen the desktop's mode stays and width and height go unused.
    if (full != fullScreen()) SetFullScreen(full);
    if (!full) SDL_SetWindowSize(m_Window, width, height);
    int w = 0, h = 0;
    DrawableSize(w, h);
    Screen::NotifySize(w, h);
  }
  // The interval belongs to the current GL context, so one must be current. A refused count of 2,
  // say, falls back to 1.
  void ApplyVSync(int count) override {
    // Adaptive vsync first where asked for every blank; some drivers refuse it.
    if (count == 0) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(count) != 0) SDL_GL_SetSwapInterval(1);
  }
  std::vector<Resolution> ListResolutions() const override {
    std::vector<Resolution> out;
    int display = SDL_GetWindowDisplayIndex(m_Window);
    // On failure SDL returns a negative count, so the loop is skipped and the desktop's mode
    // becomes the only entry.
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(display, i, &m) == 0) {
        Resolution r{m.w, m.h, m.refresh_rate};
        // Modes that differ only in pixel format give the same three numbers and are listed once.
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
      }
    }
    std::reverse(out.begin(), out.end());  // smallest first
    if (out.empty()) out.push_back(DesktopResolution());
    return out;
  }
  Resolution DesktopResolution() const override {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &m) == 0) return {m.w, m.h, m.refresh_rate};
    return {Screen::width(), Screen::height(), 60};
  }

 private:
  SDL_Window* m_Window;
  SDL_GLContext m_Context;
  bool m_Gles;
};

}  // namespace

int AddSdlEventListener(SdlEventListener listener) {
  static int next = 1;
  // Ids count up from 1 and are not reused, so removing an id twice cannot hit a later listener.
  Listeners().push_back({next, std::move(listener)});
  return next++;
}

void RemoveSdlEventListener(int id) {
  std::erase_if(Listeners(), [id](const ListenerEntry& e) { return e.id == id; });
}

std::unique_ptr<GameWindow> CreateGameWindow(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // Attributes are global to SDL and are read when the window and context are created: they are
  // cleared of earlier settings and set before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Every view is drawn into the render device's own framebuffer, with its own depth, and only
  // the colour comes to the window: a depth buffer of the window's would be memory (10 MB on a
  // 1080 x 2400 phone) that nothing ever touches.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w) {
    // The message is taken before the cleanup, whose own SDL calls could replace it.
    error = std::string("could not open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    error = std::string("could not create an OpenGL context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w, c);
  // From here the object owns the window and context, and its destructor does the cleanup that the
  // failure paths above do by hand.
  auto window = std::make_unique<SdlWindow>(w, c, o.gles);
  window->ApplyVSync(o.vsync);
  QualitySettings::SetVSyncCount(o.vsync);
  Screen::SetResolution(o.width, o.height, o.fullScreen);
  int dw = 0, dh = 0;
  window->DrawableSize(dw, dh);
  Screen::NotifySize(dw, dh);
  // Keys, mouse, touches and pads of this window reach the input state.
  static bool inputForwarded = false;
  // The listener list outlives any window, so a second window must not add the handler again: each
  // key press would be handled twice.
  if (!inputForwarded) {
    AddSdlEventListener(HandleSdlInputEvent);
    inputForwarded = true;
  }
  return window;
}

void WindowSystem::BeginFrame() {
  // Closing the window only asks the engine to quit; with no engine the request is dropped.
  if (m_Window && !m_Window->PumpEvents())
    if (Engine* e = Engine::Instance()) e->RequestQuit();
}

}  // namespace Thornvale
