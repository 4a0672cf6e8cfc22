#pragma once
// Lets other SDL-backed services (input) see every event the window's pump reads.
#include <SDL2/SDL.h>

#include <functional>

namespace Thornvale {

using SdlEventListener = std::function<void(const SDL_Event&)>;
// Returns an id for RemoveSdlEventListener.
int AddSdlEventListener(SdlEventListener listener);
void RemoveSdlEventListener(int id);

}  // namespace Thornvale
