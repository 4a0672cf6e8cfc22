#pragma once
// The small records vitals are tuned with: how a stat regenerates and how one runs out.
#include "core/attempt.h"
#include "core/health_event_data.h"
#include "core/value.h"

namespace Thornvale {

// Regeneration that waits `m_Pause` seconds after each pause trigger (a hit, a sprint).
struct StatRegenData {
  bool m_Enabled = true;
  float m_Pause = 2;  // seconds regeneration waits after Pause()
  float m_Speed = 10;  // points per second
  float m_NextRegenTime = 0;  // game time from which regeneration may run

  bool Enabled() const { return m_Enabled; }
  bool IsPaused() const;
  bool CanRegenerate() const { return m_Enabled && !IsPaused(); }
  float RegenDelta() const;
  void Pause();
};

// A meter that falls steadily (thirst, hunger) and, once empty, costs health in ticks.
struct StatDepleter {
  float m_DepletionRate = 1;  // points lost per second
  float m_Damage = 3;  // health lost per tick while the stat is at 0
  float m_DamagePeriod = 3;  // seconds between ticks
  float m_LastDamageTime = 0;

  // Called every frame by the owner of the stat.
  void Update(Value<float>& statValue, Attempt<HealthEventData&>& healthChanger);
};

}  // namespace Thornvale
