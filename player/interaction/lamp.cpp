/*
 * Switches a light by hand or from the shared night value, playing a sound with each switch.
 */
#include "player/interaction/lamp.h"

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/render/light.h"
#include "world/time_of_day.h"

namespace Thornvale {

Value<bool>& Lamp::IsNight() { return TimeOfDay::Night(); }

bool Lamp::State() const { return m_Light && m_Light->enabled(); }

void Lamp::Start() {
  if (m_Mode != Mode::TimeOfDay_Dependent && m_Mode != Mode::Both) return;
  IsNight().AddChangeListener(this, &Lamp::OnChanged_TimeOfDay);
  // The listener covers later changes, so the current time of day is applied once here.
  OnChanged_TimeOfDay();
}

void Lamp::OnChanged_TimeOfDay() {
  if (!m_Light) {
    Log::Error(kNoLightError, this);
    return;
  }
  const bool on = IsNight().Get();
  // A lamp already in the wanted state is left alone, which avoids a toggle sound without a
  // switch.
  if (on == m_Light->enabled()) return;
  SetLight(on);
  PlayToggle();
}

void Lamp::OnInteract(PlayerEventHandler* player) {
  if (!m_Light) {
    Log::Error(kNoLightError, this);
    return;
  }
  SetLight(!m_Light->enabled());
  PlayToggle();
}

// Needs an assigned light; both callers check for it first.
void Lamp::SetLight(bool on) { m_Light->SetEnabled(on); }

void Lamp::PlayToggle() {
  if (m_AudioSource && m_ToggleAudio) m_AudioSource->PlayOneShot(m_ToggleAudio);
}

}  // namespace Thornvale
