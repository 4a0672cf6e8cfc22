#pragma once
#include "game/options.h"

namespace Thornvale {

// Sets up the services, loads the first scene, runs the frames and shuts down cleanly.
// Returns the process exit code.
int RunGame(const Options& options);

}  // namespace Thornvale
