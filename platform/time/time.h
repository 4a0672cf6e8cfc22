#pragma once
// Frame time. The engine reads the clock once per frame and everything else reads these.
#include <cstdint>

namespace Thornvale {

class Time {
 public:
  static float time() { return static_cast<float>(s_Time); }
  static double timeAsDouble() { return s_Time; }
  static float deltaTime() { return s_InFixedStep ? s_FixedDeltaTime : s_DeltaTime; }
  static float unscaledTime() { return static_cast<float>(s_UnscaledTime); }
  static float unscaledDeltaTime() { return s_UnscaledDeltaTime; }
  static float fixedDeltaTime() { return s_FixedDeltaTime; }
  static float fixedTime() { return static_cast<float>(s_FixedTime); }
  static float timeScale() { return s_TimeScale; }
  static float realtimeSinceStartup() { return static_cast<float>(s_Realtime); }
  static double realtimeSinceStartupAsDouble() { return s_Realtime; }
  static std::int64_t frameCount() { return s_FrameCount; }
  static bool inFixedTimeStep() { return s_InFixedStep; }
  // Largest scaled step one frame may advance, so a stall does not run hundreds of physics steps.
  static float maximumDeltaTime() { return s_MaximumDeltaTime; }

  // Pausing uses a small positive scale (0.01) so waits keep advancing; negatives read as 0.
  static void SetTimeScale(float scale) { s_TimeScale = scale < 0 ? 0 : scale; }
  static void SetFixedDeltaTime(float dt) { s_FixedDeltaTime = dt > 1e-4f ? dt : 1e-4f; }
  static void SetMaximumDeltaTime(float dt) { s_MaximumDeltaTime = dt; }
  // While suspended (a full-screen overlay owns the screen) scaled time stands still: no frame
  // advances it and no physics step runs, whatever the scale the game asked for.
  static void SetSuspended(bool suspended) { s_Suspended = suspended; }
  static bool suspended() { return s_Suspended; }

 private:
  friend class Engine;
  static void Reset();
  // Advances by one frame whose real length is `unscaledDt`.
  static void BeginFrame(float unscaledDt);

  static inline double s_Time = 0, s_UnscaledTime = 0, s_FixedTime = 0, s_Realtime = 0;
  static inline float s_DeltaTime = 0, s_UnscaledDeltaTime = 0;
  static inline float s_FixedDeltaTime = 0.02f, s_TimeScale = 1, s_MaximumDeltaTime = 0.3333333f;
  static inline std::int64_t s_FrameCount = 0;
  static inline bool s_InFixedStep = false, s_Suspended = false;
};

}  // namespace Thornvale
