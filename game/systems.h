#pragma once
// Chooses and installs the engine's services for a run: input, physics, rendering, audio.
#include <string>

#include "game/options.h"

namespace Thornvale {

class Engine;

// Returns false, with `error` set, when a service the run needs could not start (for example no
// window could be opened); the caller then falls back to a headless run or stops.
bool InstallSystems(Engine& engine, const Options& options, std::string& error);

// Saves the last picture of the world camera as PNG.
bool SaveScreenshot(Engine& engine, const std::string& path, std::string& error);

}  // namespace Thornvale
