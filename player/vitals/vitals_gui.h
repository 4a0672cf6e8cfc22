#pragma once
// The HUD's vitals bars and the defense readout.
#include <string>

#include "player/vitals/hud_behaviour.h"

namespace Thornvale {

class Image;
class Text;

class PlayerVitalsGUI : public PlayerHudBehaviour {
 public:
  Ref<Image> m_HealthBar, m_StaminaBar, m_ThirstBar, m_HungerBar;  // filled images
  // Optional: each bar's value as a whole number, next to the bar.
  Ref<Text> m_HealthValue, m_StaminaValue, m_ThirstValue, m_HungerValue;

  void Start() override;

  // "87" for 86.6: the value rounded to a whole number, never below 0 or above 100, and a meter
  // that is not quite empty never reads 0.
  static std::string ValueText(float value);

 private:
  void OnChanged_Health();
  void OnChanged_Stamina();
  void OnChanged_Thirst();
  void OnChanged_Hunger();
};

class PlayerStatsGUI : public PlayerHudBehaviour {
 public:
  Ref<Text> m_DefenseText;

  void Start() override;

 private:
  void OnChanged_Defense();
};

}  // namespace Thornvale
