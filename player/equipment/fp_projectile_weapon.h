#pragma once
// What bows and spears share: aiming gates, and sending a projectile toward what the view
// centre points at.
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

 protected:
  // Spawns `prefab` at the weapon (plus the offset) facing the view target, launches it for the
  // player, then wears `item` (the stack that was thrown or shot from). False without a prefab.
  bool SpawnProjectile(const TemplateRef& prefab, Camera* camera, const SavableItemPtr& item);
};

}  // namespace Thornvale
