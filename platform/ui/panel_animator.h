#pragma once
// Shows and hides a panel the way an animator with "Show", "Hide" and "Refresh" triggers would:
// the panel fades and grows in, fades and shrinks out, or pulses once. Float parameters
// "Show Speed", "Hide Speed" and "Refresh Speed" scale how fast (a speed of 0 or below is instant).
// Runs on real time, so panels still animate while the game is paused.
#include <map>
#include <set>
#include <string>

#include "platform/scene/component.h"

namespace Thornvale {

class CanvasGroup;

class UIPanelAnimator final : public Component {
 public:
  enum class State { Hidden, Showing, Shown, Hiding };

  // Seconds each animation takes at speed 1.
  float showDuration = 0.2f, hideDuration = 0.15f, refreshDuration = 0.15f;
  // How small the panel starts when it appears.
  float hiddenScale = 0.9f;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name) { m_Triggers.erase(name); }
  void SetFloat(const std::string& name, float value) { m_Floats[name] = value; }
  float GetFloat(const std::string& name, float fallback = 1) const;

  State state() const { return m_State; }
  bool isVisible() const { return m_State != State::Hidden; }
  // The panel's look now: 0 hidden .. 1 shown.
  float visibility() const { return m_Visibility; }
  // Jumps to the end of the running animation.
  void Finish();

  void Awake() override;
  void Update() override;

 private:
  void Apply();
  Ref<CanvasGroup> m_Group;
  State m_State = State::Hidden;
  float m_Visibility = 0;
  float m_RefreshLeft = 0;
  std::set<std::string> m_Triggers;
  std::map<std::string, float> m_Floats;
};

}  // namespace Thornvale
