/*
 * Spends and restores the player's stamina, drains thirst and hunger each frame, and weakens
 * health changes by defense. Start subscribes the run, jump and sleep handlers once the base class
 * has started, and every path reaches the shared values through Player(), which looks the event
 * handler up once and keeps it. Stamina changes here go through ModifyStamina, which holds the
 * value within 0 to 100.
 */
#include "player/vitals/player_vitals.h"

#include "platform/math/mathf.h"
#include "platform/time/time.h"

namespace Thornvale {

PlayerEventHandler* PlayerVitals::Player() {
  if (!m_Player) m_Player = dynamic_cast<PlayerEventHandler*>(Entity());
  return m_Player.get();
}

void PlayerVitals::Start() {
  EntityVitals::Start();
  PlayerEventHandler* player = Player();
  if (!player) return;
  player->Run.AddStartTryer(this, &PlayerVitals::TryStart_Run);
  player->Jump.AddStartListener(this, &PlayerVitals::OnStart_Jump);
  if (m_SleepRestoresHealth) player->Sleep.AddStopListener(this, &PlayerVitals::OnStop_Sleep);
}

bool PlayerVitals::Try_ChangeHealth(HealthEventData& data) {
  // With 40 defense the factor is 1 - 0.4 = 0.6, so a delta of -50 becomes -30. The event is
  // changed in place, before the base class sees it.
  if (PlayerEventHandler* player = Player())
    data.Delta *= Mathf::Clamp01(1 - static_cast<float>(player->Defense.Get()) / 100.f);
  return GenericVitals::Try_ChangeHealth(data);
}

void PlayerVitals::ModifyStamina(float delta) {
  if (PlayerEventHandler* player = Player()) player->Stamina.Set(Mathf::Clamp(player->Stamina.Get() + delta, 0.f, 100.f));
}

void PlayerVitals::Update() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  RegenerateHealth();

  const float dt = Time::deltaTime();
  // Running renews the pause every frame, so stamina climbs again only m_Pause seconds after the
  // last running frame.
  if (player->Run.Active) {
    m_StaminaRegeneration.Pause();
    ModifyStamina(-m_StaminaDepletionRate * dt);
  } else if (m_StaminaRegeneration.CanRegenerate() && player->Stamina.Get() < 100) {
    ModifyStamina(m_StaminaRegeneration.m_Speed * dt);
  }

  const bool resting = m_StaminaRegeneration.IsPaused() || !m_StaminaRegeneration.Enabled();
  // The exact comparison with 0 works because the clamp in ModifyStamina ends on 0 itself.
  if (resting && player->Stamina.Get() == 0 && Time::time() - m_LastHeavyBreathTime > m_BreathingHeavyDuration) {
    m_LastHeavyBreathTime = Time::time();
    m_BreathingHeavyAudio.Play2D(ItemSelectionMethod::RandomlyButExcludeLast);
  }

  m_ThirstDepletion.Update(player->Thirst, player->ChangeHealth);
  m_HungerDepletion.Update(player->Hunger, player->ChangeHealth);
}

bool PlayerVitals::TryStart_Run() {
  m_StaminaRegeneration.Pause();
  PlayerEventHandler* player = Player();
  return player && player->Stamina.Get() > 0;
}

void PlayerVitals::OnStart_Jump() { ModifyStamina(-m_JumpStaminaTake); }

void PlayerVitals::OnStop_Sleep() {
  if (PlayerEventHandler* player = Player()) {
    HealthEventData rest(100);
    player->ChangeHealth.Try(rest);
  }
}

}  // namespace Thornvale
