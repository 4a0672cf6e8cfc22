#include "game/systems.h"

#include "platform/engine/engine.h"

namespace Thornvale {

bool InstallSystems(Engine& engine, const Options& options, std::string& error) {
  // Each service adds itself here, in frame order: input, physics, rendering, audio.
  (void)engine;
  if (!options.headless) {
    error = "this build cannot open a window yet; start it with --headless";
    return false;
  }
  (void)error;
  return true;
}

bool SaveScreenshot(Engine& engine, const std::string& path, std::string& error) {
  (void)engine;
  error = "no renderer is installed, so there is no picture to save to '" + path + "'";
  return false;
}

}  // namespace Thornvale
