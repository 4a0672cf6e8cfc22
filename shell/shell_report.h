#pragma once
// The shell's part of the end-state report: the scene, the consent, the screen open in the menu
// or over the pause, the settings it owns, the tutorial's hint and the music playing.
#include "platform/data/json.h"

namespace Thornvale {

class Scene;

JsonValue ShellReport(Scene& scene);

}  // namespace Thornvale
