#pragma once
// The light of a fire: on while it burns, its brightness wavering like flames.
#include "platform/scene/component.h"

namespace Thornvale {

class Light;

class Firelight : public Component {
 public:
  Ref<Light> m_Light;  // none: the light on this object
  float m_BaseIntensity = 1.6f;
  float m_Flicker = 0.35f;  // share of the base intensity the flames waver by
  float m_Speed = 9;

  bool IsOn() const { return m_On; }
  void Toggle(bool on);

  void Awake() override;
  void Update() override;

 private:
  bool m_On = false;
  float m_Time = 0;
};

}  // namespace Thornvale
