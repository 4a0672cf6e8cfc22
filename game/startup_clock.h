#pragma once
// How long the start took, by stage: the debug log says it once the first frame is done
// ("First frame after N ms: ..."), and the start-up benchmark waits for that line. Stages are
// marked as they end; the clock runs from the process's first steps in main.
#include <string_view>

namespace Thornvale {

class Engine;

namespace StartupClock {

// Restarts the clock (main calls it first thing).
void Begin();
// Notes that the stage `name` ended now.
void Mark(std::string_view name);
// Installs the engine system that logs the stages after the first frame.
void ReportAfterFirstFrame(Engine& engine);

}  // namespace StartupClock
}  // namespace Thornvale
