/*
 * Sets both loops' volumes from their curves at the shared time of day, each scaled by its factor;
 * unset sources are skipped.
 */
#include "world/ambience_controller.h"

#include "core/game_controller.h"
#include "platform/audio/audio_source.h"

namespace Thornvale {

void AmbienceController::Update() {
  const float t = GameController::NormalizedTime();
  if (m_DayAudioSrc) m_DayAudioSrc->SetVolume(m_DayVolCurve.Evaluate(t) * m_DayVolFactor);
  if (m_NightAudioSrc) m_NightAudioSrc->SetVolume(m_NightVolCurve.Evaluate(t) * m_NightVolFactor);
}

}  // namespace Thornvale
