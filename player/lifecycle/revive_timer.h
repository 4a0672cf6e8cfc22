#pragma once
// The revive panel's countdown: while the panel shows, the number counts down one step every
// 0.7 s; at zero the revive button stops working and whoever waits is told.
#include <functional>

#include "platform/scene/component.h"

namespace Thornvale {

class Button;
class Text;

class ReviveTimer : public Component {
 public:
  static constexpr int kStart = 5;
  static constexpr float kStep = 0.7f;

  Ref<Button> Revive_Button;
  Ref<Text> rewardText;
  // Told once when the countdown has run out (the button is off by then).
  std::function<void()> onCountdownOver;

  int Counter() const { return counter; }
  // The player is getting up another way (a watched video): the countdown and its button end.
  void Stop();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Task C_Countdown();

  int counter = kStart;
  Coroutine m_Countdown;
};

}  // namespace Thornvale
