// Any bytes as a replay (an input timeline): it loads or is refused with a message, never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/scripted_input.h"
#include "platform/log/log.h"

using namespace Thornvale;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetTerminalEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  if (!LoadScriptedInputFromString(std::string_view(reinterpret_cast<const char*>(data), size), error) &&
      error.empty())
    std::abort();  // a refusal must say why
  // Play the first frames too: applying events is reading them a second time.
  for (int frame = 0; frame < 32 && ScriptedInputPlaying(); ++frame) ScriptedInputInternal::BeginFrame(1.f / 60.f);
  StopScriptedInput();
  return 0;
}
