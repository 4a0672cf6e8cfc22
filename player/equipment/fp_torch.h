#pragma once
// A held torch: its flame and light come up when drawn and die down when holstered; while lit,
// the light flickers.
#include "player/equipment/fp_object.h"

namespace Thornvale {

class AudioSource;
class Light;
class ParticleSystem;

class FPTorch : public FPObject {
 public:
  Ref<Light> m_Light;
  Ref<ParticleSystem> m_MainSystem;
  float m_LightIntensity = 2.f;
  float m_LightRange = 10.f;
  float m_LightDrawDuration = 0.5f;
  float m_IntensityNoise = 1.f;
  Ref<AudioSource> m_AudioSource;
  float m_Volume = 0.6f;

  bool IsInTransition() const { return m_IsInTransition; }

  void On_Draw(SavableItemPtr item) override;
  void On_Holster() override;

  void Start() override;
  void Update() override;

 private:
  Task C_Switch(bool on);
  bool m_IsInTransition = false;
  Coroutine m_Switch;
};

}  // namespace Thornvale
