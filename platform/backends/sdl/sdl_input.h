#pragma once
// Live input from SDL. The window's event pump forwards every event here; the first event also
// hands cursor lock and visibility to SDL.
#include <SDL2/SDL.h>

namespace Thornvale {

void HandleSdlInputEvent(const SDL_Event& event);

}  // namespace Thornvale
