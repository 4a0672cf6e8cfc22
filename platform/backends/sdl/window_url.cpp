// Opening web pages in the desktop's browser (SDL starts it without a shell).
#include <SDL2/SDL.h>

#include <string>

#include "platform/log/log.h"

namespace Thornvale {

bool OpenURLOnDesktop(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error(std::string("Could not open ") + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace Thornvale
