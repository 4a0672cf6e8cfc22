#pragma once
// The HUD's vitals bars and the defense readout.
#include "platform/scene/component.h"

namespace Thornvale {

class Image;
class PlayerEventHandler;
class Text;

class PlayerVitalsGUI : public Component {
 public:
  Ref<Image> m_HealthBar, m_StaminaBar, m_ThirstBar, m_HungerBar;  // filled images

  void Start() override;

 private:
  void OnChanged_Health();
  void OnChanged_Stamina();
  void OnChanged_Thirst();
  void OnChanged_Hunger();
  Ref<PlayerEventHandler> m_Player;
};

class PlayerStatsGUI : public Component {
 public:
  Ref<Text> m_DefenseText;

  void Start() override;

 private:
  void OnChanged_Defense();
  Ref<PlayerEventHandler> m_Player;
};

}  // namespace Thornvale
