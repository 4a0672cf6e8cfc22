/*
 * Reads the installed clock or the system's, and adds the offset to either.
 */
#include "economy/wall_clock.h"

namespace Thornvale {

WallTime WallClock::CurrentTime() {
  WallTime now = s_Current ? s_Current->Now() : std::chrono::system_clock::now();
  return now + s_Offset;
}

}  // namespace Thornvale
