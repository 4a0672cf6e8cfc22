#include "services/log_switch.h"

#include "platform/log/log.h"

namespace Thornvale {

void LogSwitch::Set(bool enabled) {
  s_Enabled = enabled;
  // The log file keeps every line (it is how a player's report is read); the switch is about
  // what the terminal shows.
  Log::SetTerminalEnabled(enabled);
}

}  // namespace Thornvale
