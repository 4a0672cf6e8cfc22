/*
 * Times regeneration pauses and the damage of an empty meter against the game clock, by storing
 * the moment a pause ends and the moment of the last damage tick.
 */
#include "player/vitals/stat_data.h"

#include "platform/math/mathf.h"
#include "platform/time/time.h"

namespace Thornvale {

bool StatRegenData::IsPaused() const { return Time::time() < m_NextRegenTime; }
float StatRegenData::RegenDelta() const { return m_Speed * Time::deltaTime(); }
void StatRegenData::Pause() { m_NextRegenTime = Time::time() + m_Pause; }

void StatDepleter::Update(Value<float>& statValue, Attempt<HealthEventData&>& healthChanger) {
  statValue.Set(Mathf::Clamp(statValue.Get() - m_DepletionRate * Time::deltaTime(), 0.f, 100.f));
  // The clamp above makes an empty meter exactly 0, so the equality can hold.
  if (statValue.Get() == 0 && Time::time() - m_LastDamageTime > m_DamagePeriod) {
    m_LastDamageTime = Time::time();
    HealthEventData tick(-m_Damage);
    healthChanger.Try(tick);
  }
}

}  // namespace Thornvale
