#pragma once
// A broken data asset must not only be in the log: the player sees why part of the game is off.
#include <string>

namespace Thornvale {

class Scene;

// A panel across the top of the screen, above every other canvas, with `text` in red, on an
// object named "Data Error".
void ShowDataError(Scene& scene, const std::string& text);

}  // namespace Thornvale
