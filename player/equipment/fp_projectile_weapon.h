#pragma once
// What bows and spears share: aiming gates, sending a projectile toward what the view centre
// points at, and the hint that they are aimed (held right button) before they are used (left).
#include <limits>
#include <string>

#include "core/sound_player.h"
#include "platform/physics/physics.h"
#include "platform/scene/template.h"
#include "player/equipment/fp_weapon_base.h"

namespace Thornvale {

class AudioSource;

class FPProjectileWeapon : public FPWeaponBase {
 public:
  LayerMask m_Mask = Physics::DefaultRaycastLayers;
  float m_MaxDistance = 50.f;
  Vector3 m_SpawnOffset;  // camera space
  Ref<AudioSource> m_AudioSource;
  // A line on the HUD saying how the weapon is used: shown on its first `m_AimHintDraws` draws
  // (counted in the store under `m_AimHintKey`, so a new game shows it again) and whenever the
  // attack is pressed without aiming, at most once every `m_AimHintInterval` seconds. Empty: none.
  std::string m_AimHint;
  std::string m_AimHintKey;
  int m_AimHintDraws = 3;
  float m_AimHintInterval = 4.f;

  void On_Draw(SavableItemPtr item) override;

 protected:
  // An attack refused for want of aiming: the player is told what to do instead.
  void HintUnaimedAttack();
  // Spawns `prefab` at the weapon (plus the offset) facing the view target, launches it for the
  // player, then wears `item` (the stack that was thrown or shot from). False without a prefab.
  bool SpawnProjectile(const TemplateRef& prefab, Camera* camera, const SavableItemPtr& item);

 private:
  void ShowAimHint();
  float m_NextAimHintTime = -std::numeric_limits<float>::infinity();
};

}  // namespace Thornvale
