#pragma once
// Shows damage on the HUD: a blood overlay as strong as the hit, and an arrow around the screen
// centre pointing toward where the hit came from.
#include "player/image_fader.h"
#include "core/health_event_data.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class PlayerEventHandler;
class RectTransform;

class DamageGUI : public Component {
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
  Ref<PlayerEventHandler> m_Player;
};

}  // namespace Thornvale
