#include "progression/timer_script.h"

#include <cmath>
#include <cstdio>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/text/format.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/gameplay_script_handler.h"

namespace Thornvale {

std::string TimerScript::Formatted(float seconds) {
  const float t = std::max(0.f, seconds);
  const int minutes = static_cast<int>(std::floor(t / 60));
  // The seconds are rounded to the nearest whole one, as a "00" pattern does.
  const int secs = static_cast<int>(std::lround(std::fmod(t, 60.f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
  return std::string(kPrefix) + buf;
}

void TimerScript::OnEnable() { StartCoundownTimer(); }

void TimerScript::StartCoundownTimer() {
  StopCoroutine(m_Countdown);
  m_Countdown = StartCoroutine(C_Countdown(), "C_Countdown");
}

Task TimerScript::C_Countdown() {
  while (!stopTimer) {
    time -= Time::deltaTime();
    co_await WaitForSeconds{0.01f};
    if (Text* text = timerText.get()) {
      text->SetText(Formatted(time));
      if (time < 10) text->color = Color{1, 0, 0, 1};
    }
    // The clock as it runs, once for every second it passes: a line each frame flooded the
    // debug log of every timed level.
    const int second = static_cast<int>(std::floor(time));
    if (second != m_LoggedSecond) {
      m_LoggedSecond = second;
      if (Log::Wants(LogLevel::Debug)) Log::Debug("Timer" + Format("{0}", time));
    }
  }
}

void TimerScript::LateUpdate() {
  GameplayScript_Handler* gsh = GameplayScript_Handler::gsh();
  // A level that has ended keeps its clock where it stopped: no offer, no failure.
  if (gsh && gsh->levelEnded()) {
    stopTimer = stopSpinner = true;
    return;
  }
  if (time <= kOfferAt && !stopTimer) {
    stopTimer = true;
    if (gsh) gsh->OpenExtraTimeOffer();
  }
  if (!stopTimer || stopSpinner || !gsh) return;
  Image* spinner = gsh->spinnerImage.get();
  if (!spinner) return;
  spinner->SetFillAmount(spinner->fillAmount() + kSpinnerPerFrame);
  if (spinner->fillAmount() > 0.99f) {
    gsh->levelFail_CompleteStatusEvent(false);
    gameObject()->SetActive(false);
  }
}

}  // namespace Thornvale
