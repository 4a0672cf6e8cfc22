#pragma once
// A spear: aim to raise it, attack to throw; it leaves the hand a moment after the throw.
#include "player/equipment/fp_projectile_weapon.h"

namespace Thornvale {

class FPSpear : public FPProjectileWeapon {
 public:
  static constexpr const char* kNoSpearError = "The spear prefab is not assigned in the inspector!.";

  float m_MinTimeBetweenThrows = 1.5f;
  TemplateRef m_SpearPrefab;
  float m_SpawnDelay = 0.3f;
  SoundPlayer m_ThrowAudio;

  bool CanThrow() const;

  bool TryAttackOnce(Camera* camera) override;
  // A holster cancels a throw that has not left the hand yet.
  void On_Holster() override;

  void Awake() override;

 private:
  bool TryStart_Aim();
  Task C_Throw(Ref<Camera> camera, SavableItemPtr item);
  float m_NextTimeCanThrow = 0;
  Coroutine m_PendingThrow;
};

}  // namespace Thornvale
