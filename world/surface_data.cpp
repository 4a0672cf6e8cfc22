/*
 * Maps a sound type to one of the surface's sound sets and plays from it, and spawns the surface's
 * decals and effects. Both PlaySound() forms go through Sounds(), and the four Create methods go
 * through SpawnRandom(), differing just in their list and message. A surface without an effect is
 * normal and silent; a hole in a list is a data error and is logged.
 */
#include "world/surface_data.h"

#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"

namespace Thornvale {
namespace {

// missingMessage is a format text whose {0} is replaced by the surface name.
GameObject* SpawnRandom(const std::vector<TemplateRef>& list, Vector3 position, Quaternion rotation,
                        Transform* parent, const std::string& surfaceName, const char* missingMessage) {
  if (list.empty()) return nullptr;  // this surface has no such effect
  // Relies on RangeInt() leaving out its upper bound: with three entries the index must be 0, 1 or
  // 2.
  const TemplateRef& entry = list[static_cast<size_t>(Random::RangeInt(0, static_cast<int>(list.size())))];
  // Checks the reference first and then what it holds, as either may be empty. There is no second
  // draw, so a list with one hole among good entries fails only now and then.
  if (!entry || !*entry) {
    Log::Error(Format(missingMessage, surfaceName));
    return nullptr;
  }
  return Instantiate(*entry, position, rotation, parent);
}

}  // namespace

bool SurfaceData::HasTexture(const Texture* texture) const {
  // Without this, a null entry in m_Textures would match a null texture.
  if (!texture) return false;
  for (auto& t : m_Textures)
    if (t.get() == texture) return true;
  return false;
}

// The pointer leads into this object, so it must not outlive the surface, and playing through it
// changes the surface's own set.
SoundPlayer* SurfaceData::Sounds(SoundType soundType) {
  switch (soundType) {
    case SoundType::Footstep: return &m_FootstepSounds;
    case SoundType::BulletImpact: return &m_BulletImpactSounds;
    case SoundType::Chop: return &m_ChopSounds;
    case SoundType::Hit: return &m_HitSounds;
    case SoundType::Jump: return &m_JumpSounds;
    case SoundType::Land: return &m_LandSounds;
    case SoundType::SpearPenetration: return &m_SpearPenetrationSounds;
    case SoundType::ArrowPenetration: return &m_ArrowPenetrationSounds;
  }
  // Reached by a number cast to the enumeration that has no case above. A new sound type needs its
  // own case, or it ends here and plays nothing.
  return nullptr;
}

void SurfaceData::PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor,
                            AudioSource* audioSource) {
  // Plays through the caller's source; the other form needs just a point in the world.
  if (SoundPlayer* set = Sounds(soundType)) set->Play(selectionMethod, audioSource, volumeFactor);
}

void SurfaceData::PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor,
                            Vector3 position) {
  if (SoundPlayer* set = Sounds(soundType)) set->PlayAtPosition(selectionMethod, position, volumeFactor);
}

// As in the three methods below, a null result can mean an empty list or a missing entry, so
// callers must check it before use.
GameObject* SurfaceData::CreateBulletDecal(Vector3 position, Quaternion rotation, Transform* parent) {
  return SpawnRandom(m_BulletDecals, position, rotation, parent, m_Name,
                     "[({0}) SurfaceData] - A decal object was found null, please check the surface database for "
                     "missing decals.");
}

GameObject* SurfaceData::CreateBulletImpactFX(Vector3 position, Quaternion rotation, Transform* parent) {
  return SpawnRandom(m_BulletImpactFX, position, rotation, parent, m_Name,
                     "[({0}) SurfaceData] - A bullet impact FX prefab was found null, please check the surface "
                     "database for missing effects.");
}

GameObject* SurfaceData::CreateHitFX(Vector3 position, Quaternion rotation, Transform* parent) {
  return SpawnRandom(m_HitFX, position, rotation, parent, m_Name,
                     "[({0}) SurfaceData] - A hit FX prefab was found null, please check the surface database for "
                     "missing effects.");
}

GameObject* SurfaceData::CreateChopFX(Vector3 position, Quaternion rotation, Transform* parent) {
  return SpawnRandom(m_ChopFX, position, rotation, parent, m_Name,
                     "[({0}) SurfaceData] - A chop FX prefab was found null, please check the surface database for "
                     "missing effects.");
}

}  // namespace Thornvale
