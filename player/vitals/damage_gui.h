#pragma once
// Shows damage on the HUD: a blood overlay as strong as the hit, and an arrow around the screen
// centre pointing toward where the hit came from.
#include "core/health_event_data.h"
#include "platform/math/vector.h"
#include "player/vitals/hud_behaviour.h"
#include "player/vitals/image_fader.h"

namespace Thornvale {

class RectTransform;

class DamageGUI : public PlayerHudBehaviour {
 public:
  ImageFader m_BloodScreenFader;
  Ref<RectTransform> m_IndicatorRT;
  ImageFader m_IndicatorFader;
  int m_IndicatorDistance = 128;  // canvas units from the screen centre
  Vector3 m_LastHitPoint;

  void Start() override;
  void Update() override;

 private:
  void On_HealthChanged(HealthEventData& data);
};

}  // namespace Thornvale
