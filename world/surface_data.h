#pragma once
// What one kind of surface (grass, stone, wood...) sounds and looks like when walked on or hit.
#include <memory>
#include <string>
#include <vector>

#include "core/sound_player.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/template.h"
#include "world/sound_type.h"

namespace Thornvale {

class AudioSource;
class GameObject;
class Texture;
class Transform;

class SurfaceData {
 public:
  // Data, in this order in the surface database.
  std::string m_Name;
  std::vector<std::shared_ptr<Texture>> m_Textures;  // the textures that identify this surface
  SoundPlayer m_FootstepSounds;
  SoundPlayer m_JumpSounds;
  SoundPlayer m_LandSounds;
  SoundPlayer m_BulletImpactSounds;
  std::vector<TemplateRef> m_BulletDecals;
  std::vector<TemplateRef> m_BulletImpactFX;
  SoundPlayer m_ChopSounds;
  SoundPlayer m_HitSounds;
  std::vector<TemplateRef> m_ChopFX;
  std::vector<TemplateRef> m_HitFX;
  bool m_IsPenetrable = false;  // projectiles stick in it
  SoundPlayer m_SpearPenetrationSounds;
  SoundPlayer m_ArrowPenetrationSounds;

  const std::string& Name() const { return m_Name; }
  bool IsPenetrable() const { return m_IsPenetrable; }

  // Whether this very texture (not one that merely looks alike) identifies the surface.
  bool HasTexture(const Texture* texture) const;

  // The set for `soundType` (none for a value outside the enumeration).
  SoundPlayer* Sounds(SoundType soundType);
  void PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor,
                 AudioSource* audioSource);
  void PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor, Vector3 position);

  // Each spawns a random entry of its list at the pose under `parent`; null when the list is
  // empty or the drawn entry is missing (that logs an error naming the surface).
  GameObject* CreateBulletDecal(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  GameObject* CreateBulletImpactFX(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  GameObject* CreateHitFX(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  GameObject* CreateChopFX(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
};

}  // namespace Thornvale
