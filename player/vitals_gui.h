#pragma once
// The HUD's vitals bars and the defense readout.
#include "player/hud_behaviour.h"

namespace Thornvale {

class Image;
class Text;

class PlayerVitalsGUI : public PlayerHudBehaviour {
 public:
  Ref<Image> m_HealthBar, m_StaminaBar, m_ThirstBar, m_HungerBar;  // filled images

  void Start() override;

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
