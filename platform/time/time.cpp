#include "platform/time/time.h"

#include <algorithm>

namespace Thornvale {

void Time::Reset() {
  s_Time = s_UnscaledTime = s_FixedTime = s_Realtime = 0;
  s_DeltaTime = s_UnscaledDeltaTime = 0;
  s_FixedDeltaTime = 0.02f;
  s_TimeScale = 1;
  s_MaximumDeltaTime = 0.3333333f;
  s_FrameCount = 0;
  s_InFixedStep = false;
  s_Suspended = false;
}

void Time::BeginFrame(float unscaledDt) {
  unscaledDt = std::max(0.f, unscaledDt);
  s_UnscaledDeltaTime = unscaledDt;
  s_UnscaledTime += unscaledDt;
  s_Realtime += unscaledDt;
  s_DeltaTime = s_Suspended ? 0.f : std::min(unscaledDt, s_MaximumDeltaTime) * s_TimeScale;
  s_Time += s_DeltaTime;
  ++s_FrameCount;
}

}  // namespace Thornvale
