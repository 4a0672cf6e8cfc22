#pragma once
// The two render devices, chosen once at start.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/render_device.h"

namespace Thornvale {

class GameWindow;

struct GLDeviceOptions {
  bool allowIndirect = true;  // false: always use the plain instanced path
  // Whether every program passes and reads the one set of interpolated values (see
  // gl_shaders.h); unset, the device decides by the driver. Tests draw both ways.
  std::optional<bool> sharedInputs = std::nullopt;
};

std::unique_ptr<RenderDevice> CreateRecordingDevice();
// Draws into `window`'s context (which must be current). Null with `error` set when the context
// lacks what the renderer needs.
std::unique_ptr<RenderDevice> CreateGLDevice(GameWindow& window, const GLDeviceOptions& options, std::string& error);

}  // namespace Thornvale
