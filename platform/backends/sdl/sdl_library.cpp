// SDL2 is loaded when the game first calls it (a window, its events, a web address), not when the
// process starts: on this desktop the library brings some fifty others with it (X11, Wayland,
// PulseAudio and their codecs), about 8 ms of every start spent mapping and relocating them, and
// a headless run never calls it. Each SDL function the backends use is defined here and forwards
// to the library's own, found once by name. A backend that calls one not in the list fails to
// link ("undefined reference to SDL_..."): add it to the list with its declaration's types.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <string>

#include "platform/backends/late_library.h"

#define THORNVALE_SDL_CALLS(X)                                                                        \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                                 \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),     \
    (title, x, y, w, h, flags))                                                                       \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                         \
  X(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id))                                              \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                      \
  X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                   \
  X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                     \
  X(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))              \
  X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))               \
  X(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))                                  \
  X(int, SDL_GetNumDisplayModes, (int displayIndex), (displayIndex))                                  \
  X(int, SDL_GetDisplayMode, (int displayIndex, int modeIndex, SDL_DisplayMode* mode),                \
    (displayIndex, modeIndex, mode))                                                                  \
  X(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))  \
  X(SDL_Window*, SDL_GetKeyboardFocus, (void), ())                                                    \
  X(SDL_Window*, SDL_GetMouseFocus, (void), ())                                                       \
  X(int, SDL_SetRelativeMouseMode, (SDL_bool enabled), (enabled))                                     \
  X(int, SDL_ShowCursor, (int toggle), (toggle))                                                      \
  X(int, SDL_PollEvent, (SDL_Event * event), (event))                                                 \
  X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))              \
  X(int, SDL_OpenURL, (const char* url), (url))                                                       \
  X(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))                            \
  X(int, SDL_GL_GetAttribute, (SDL_GLattr attr, int* value), (attr, value))                           \
  X(void, SDL_GL_ResetAttributes, (void), ())                                                         \
  X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))                             \
  X(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))                                   \
  X(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))         \
  X(int, SDL_GL_SetSwapInterval, (int interval), (interval))                                          \
  X(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))                                         \
  X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))              \
  X(void*, SDL_GL_GetProcAddress, (const char* proc), (proc))

namespace {

// The soname the development package links against.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Api {
  std::string error;  // why the library could not be loaded
  const char* (*SDL_GetError)(void) = nullptr;
  int (*SDL_InitSubSystem)(Uint32) = nullptr;
#define THORNVALE_SDL_FIELD(ret, name, params, args) ret(*name) params = nullptr;
  THORNVALE_SDL_CALLS(THORNVALE_SDL_FIELD)
#undef THORNVALE_SDL_FIELD
};

template <class T>
T Find(void* library, const char* name) {
  return reinterpret_cast<T>(::dlsym(library, name));
}

const Api& Sdl() {
  static const Api api = [] {
    Api a;
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      a.error = std::string(kLibrary) + " could not be loaded: " + (why ? why : "no reason given");
      return a;
    }
    a.SDL_GetError = Find<decltype(a.SDL_GetError)>(library, "SDL_GetError");
    a.SDL_InitSubSystem = Find<decltype(a.SDL_InitSubSystem)>(library, "SDL_InitSubSystem");
#define THORNVALE_SDL_FIND(ret, name, params, args) a.name = Find<decltype(a.name)>(library, #name);
    THORNVALE_SDL_CALLS(THORNVALE_SDL_FIND)
#undef THORNVALE_SDL_FIND
    return a;
  }();
  return api;
}

}  // namespace

extern "C" {

// Every use of SDL starts with SDL_InitSubSystem, which fails without the library (SDL_GetError
// then says why).
const char* SDL_GetError(void) {
  const Api& a = Sdl();
  if (!a.SDL_GetError) return a.error.empty() ? "SDL_GetError is missing from the SDL library" : a.error.c_str();
  return a.SDL_GetError();
}

int SDL_InitSubSystem(Uint32 flags) {
  const Api& a = Sdl();
  return a.SDL_InitSubSystem ? a.SDL_InitSubSystem(flags) : -1;
}

#define THORNVALE_SDL_FORWARD(ret, name, params, args) \
  ret name params { return Thornvale::LateLibrary::Call(Sdl().name THORNVALE_LATE_COMMA_ARGS args); }
THORNVALE_SDL_CALLS(THORNVALE_SDL_FORWARD)
#undef THORNVALE_SDL_FORWARD

}  // extern "C"
