#pragma once
// A level's countdown, written into the HUD as "Time Left: mm:ss" (red in the last ten
// seconds). At half a second left it stops and opens the extra-time offer, whose spinner fills
// frame by frame; when it is full the level fails.
#include <limits>

#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class Text;

class TimerScript : public Component {
 public:
  Ref<Text> timerText;
  float time = 0;
  bool stopTimer = false;
  bool stopSpinner = false;

  static constexpr const char* kPrefix = "Time Left: ";
  static constexpr float kOfferAt = 0.5f;
  static constexpr float kSpinnerPerFrame = 0.004f;

  void OnEnable() override;
  void LateUpdate() override;
  // Starts (or restarts) the countdown.
  void StartCoundownTimer();
  // "Time Left: 01:05".
  static std::string Formatted(float seconds);

 private:
  Task C_Countdown();
  Coroutine m_Countdown;
  // The whole second of the clock last written to the log; none yet.
  int m_LoggedSecond = std::numeric_limits<int>::min();
};

}  // namespace Thornvale
