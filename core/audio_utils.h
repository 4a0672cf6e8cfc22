#pragma once
// The scene's sound component, reached through GameController::Audio(): 2D sounds, audio
// sources made for others, volume fades, and the last gunshot that creatures can hear.
#include <string>

#include "core/value.h"
#include "platform/audio/audio_clip.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class AudioSource;
class AudioMixerGroup;
class EntityEventHandler;
class Transform;

struct Gunshot {
  Vector3 Position;
  Ref<EntityEventHandler> EntityThatShot;  // the shooter's hub

  Gunshot() = default;
  Gunshot(Vector3 position, EntityEventHandler* shooter) : Position(position), EntityThatShot(shooter) {}
  bool operator==(const Gunshot& o) const { return Position == o.Position && EntityThatShot == o.EntityThatShot; }
};

class AudioUtils : public Component {
 public:
  // Set by every firearm shot; patrolling creatures listen to it.
  Value<Gunshot> LastGunshot;

  void Play2D(const AudioClipRef& clip, float volume);
  // A new source on a child object of `parent`: 2D, or positional with `minDistance`.
  AudioSource* CreateAudioSource(const std::string& name, Transform* parent, Vector3 localPosition, bool is2D,
                                 float startVolume, float minDistance);
  // Moves the source's volume toward `targetVolume` by `speed` per second of game time.
  void LerpVolumeOverTime(AudioSource* audioSource, float targetVolume, float speed);

  // The sound-effects group of the game's mixer, when audio runs.
  static AudioMixerGroup* SfxGroup();

  void Awake() override;

 private:
  Ref<AudioSource> m_2DSource;
};

}  // namespace Thornvale
