#pragma once
// The player's vitals: health scaled by the defense of worn equipment, and stamina, thirst and
// hunger.
#include "player/vitals/entity_vitals.h"

namespace Thornvale {

class PlayerVitals : public EntityVitals {
 public:
  float m_StaminaDepletionRate = 30;  // per second while running
  StatRegenData m_StaminaRegeneration;
  SoundPlayer m_BreathingHeavyAudio;
  float m_BreathingHeavyDuration = 11;
  float m_JumpStaminaTake = 15;
  StatDepleter m_ThirstDepletion;
  StatDepleter m_HungerDepletion;
  bool m_SleepRestoresHealth = true;
  float m_LastHeavyBreathTime = 0;

  // Defense scales every change, healing included, and the scaled delta is what the attempt's
  // listeners see. The factor is kept within 0..1: past 100 defense a hit must not heal.
  bool Try_ChangeHealth(HealthEventData& healthEventData) override;
  void ModifyStamina(float delta);
  // The player's hub, found like the entity's.
  PlayerEventHandler* Player();

  void Start() override;
  void Update() override;

 private:
  bool TryStart_Run();
  void OnStart_Jump();
  void OnStop_Sleep();

  Ref<PlayerEventHandler> m_Player;
};

}  // namespace Thornvale
