/*
 * Keeps one light's brightness moving while the fire is on; Toggle stores the state, so a call
 * made before Awake finds the light still takes effect there.
 */
#include "stations/firelight.h"

#include <cmath>

#include "platform/render/light.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"

namespace Thornvale {

void Firelight::Awake() {
  if (!m_Light) m_Light.Reset(GetComponent<Light>());
  if (Light* l = m_Light.get()) l->SetEnabled(m_On);
}

void Firelight::Toggle(bool on) {
  m_On = on;
  if (Light* l = m_Light.get()) l->SetEnabled(on);
}

void Firelight::Update() {
  Light* l = m_Light.get();
  if (!l || !m_On) return;
  m_Time += Time::deltaTime();
  // Two unrelated waves read as flames rather than a pulse.
  float wave = 0.6f * std::sin(m_Time * m_Speed) + 0.4f * std::sin(m_Time * m_Speed * 2.7f + 1.3f);
  // The wave stays within -1 and 1, so the defaults keep the intensity between 1.04 and 2.16.
  l->intensity = m_BaseIntensity * (1 + m_Flicker * wave);
}

}  // namespace Thornvale
