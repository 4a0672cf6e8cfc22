#pragma once
// Advances the input state at the start of every frame: the scripted source (when one plays),
// then the devices' events, then the on-screen controls, then the recorder (when recording).
#include "platform/engine/engine.h"

namespace Thornvale {

class InputDriver final : public EngineSystem {
 public:
  ~InputDriver() override;
  // The running engine's input system, added when missing; null without an engine.
  static InputDriver* Ensure();

  void BeginFrame() override;
  void OnApplicationQuit() override;
};

}  // namespace Thornvale
