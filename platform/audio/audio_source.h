#pragma once
// A component that plays clips: one main clip (Play / Stop, optionally looping) and any number
// of overlapping one-shots. 2D sources are heard as-is; positional ones are panned and fade with
// distance beyond their minimum distance.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class AudioMixer;
class AudioMixerGroup;

class AudioSource : public Component {
 public:
  AudioSource() = default;

  const AudioClipRef& clip() const { return m_Clip; }
  void SetClip(AudioClipRef clip) { m_Clip = std::move(clip); }
  float volume() const { return m_Volume; }
  // 0..1; affects what is playing at once. Stops a running fade.
  void SetVolume(float v);
  float pitch() const { return m_Pitch; }
  void SetPitch(float p) { m_Pitch = p < 0 ? 0 : (p > 3 ? 3 : p); }
  bool loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }
  bool mute() const { return m_Mute; }
  void SetMute(bool mute) { m_Mute = mute; }
  bool playOnAwake() const { return m_PlayOnAwake; }
  void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
  // 0 = 2D, 1 = fully positional.
  float spatialBlend() const { return m_SpatialBlend; }
  void SetSpatialBlend(float blend) { m_SpatialBlend = blend < 0 ? 0 : (blend > 1 ? 1 : blend); }
  float minDistance() const { return m_MinDistance; }
  void SetMinDistance(float d) { m_MinDistance = d > 0 ? d : 0; }
  float maxDistance() const { return m_MaxDistance; }
  void SetMaxDistance(float d) { m_MaxDistance = d > 0 ? d : 0; }
  AudioMixerGroup* outputAudioMixerGroup() const { return m_Group; }
  // Null routes straight to the output.
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);

  // Restarts the main clip from the beginning. Does nothing without a clip or an audio system.
  void Play();
  // Plays `clip` once over whatever is playing, at volume × `volumeScale`.
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.f);
  // Stops the main clip and every one-shot of this source.
  void Stop();
  void Pause();
  void UnPause();
  // The main clip or a one-shot is playing (paused sounds count as not playing).
  bool isPlaying() const;
  // Seconds into the main clip.
  float time() const;

  // Moves the volume toward `target` by `unitsPerSecond` of game time until it gets there.
  void FadeVolume(float target, float unitsPerSecond);
  bool isFading() const { return m_Fading; }

  // A one-shot at a world point, independent of any source (positional, minimum distance 1).
  static void PlayClipAtPoint(const AudioClipRef& clip, Vector3 position, float volume = 1.f,
                              AudioMixerGroup* group = nullptr);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  void AdvanceFade(float dt);

  AudioClipRef m_Clip;
  float m_Volume = 1;
  float m_Pitch = 1;
  bool m_Loop = false;
  bool m_Mute = false;
  bool m_PlayOnAwake = false;
  float m_SpatialBlend = 0;
  float m_MinDistance = 1;
  float m_MaxDistance = 500;
  AudioMixerGroup* m_Group = nullptr;
  std::shared_ptr<AudioMixer> m_GroupMixer;  // keeps m_Group alive
  bool m_Fading = false;
  float m_FadeTarget = 0;
  float m_FadeRate = 0;
  bool m_Paused = false;
};

}  // namespace Thornvale
