#include "player/lifecycle/revive_timer.h"

#include <string>

#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Thornvale {

// Every showing of the panel counts down from the start again, with the button working: a
// second death in the same scene must not open a panel whose button is already off.
void ReviveTimer::OnEnable() {
  counter = kStart;
  if (Revive_Button) Revive_Button->SetInteractable(true);
  if (rewardText) rewardText->SetText(std::to_string(counter));
  m_Countdown = StartCoroutine(C_Countdown(), "C_Countdown");
}

void ReviveTimer::OnDisable() { StopCoroutine(m_Countdown); }

void ReviveTimer::Stop() {
  StopCoroutine(m_Countdown);
  if (Revive_Button) Revive_Button->SetInteractable(false);
}

Task ReviveTimer::C_Countdown() {
  // One step every 0.7 s from the panel's first frame; each writes its number when it ends.
  while (counter > 0) {
    --counter;
    co_await WaitForSeconds{kStep};
    if (rewardText) rewardText->SetText(std::to_string(counter));
    Log::Debug("Counter After " + std::to_string(counter));
  }
  if (Revive_Button) Revive_Button->SetInteractable(false);
  if (onCountdownOver) onCountdownOver();
}

}  // namespace Thornvale
