#pragma once
// The sound of the place over a day: the day's loop (birds) and the night's loop (crickets) each
// follow their curve over the time of day.
#include "platform/math/curve.h"
#include "platform/scene/component.h"

namespace Thornvale {

class AudioSource;

class AmbienceController : public Component {
 public:
  Ref<AudioSource> m_DayAudioSrc, m_NightAudioSrc;
  AnimationCurve m_DayVolCurve, m_NightVolCurve;
  float m_DayVolFactor = 0.7f;
  float m_NightVolFactor = 0.7f;

  void Update() override;
};

}  // namespace Thornvale
