#pragma once
// A bow: aim to draw the string, attack to loose an arrow.
#include "player/equipment/fp_projectile_weapon.h"

namespace Thornvale {

class FPBow : public FPProjectileWeapon {
 public:
  static constexpr const char* kNoArrowError =
      "[{0}.FPBow] - No arrow prefab assigned in the inspector! Please assign one.";

  float m_MinTimeBetweenShots = 1.f;
  TemplateRef m_ArrowPrefab;
  SoundPlayer m_ReleaseAudio;
  SoundPlayer m_StretchAudio;

  bool TryAttackOnce(Camera* camera) override;

  void Awake() override;

 private:
  bool TryStart_Aim();
  float m_NextTimeCanShoot = 0;
};

}  // namespace Thornvale
