#pragma once
// A set of sounds for one kind of event (footsteps on grass, an axe swing): each play picks the
// next clip by a selection method and a random volume and pitch in the set's ranges.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/math/vector.h"

namespace Thornvale {

class AudioSource;

enum class ItemSelectionMethod { Randomly = 0, RandomlyButExcludeLast = 1, InSequence = 2 };

class SoundPlayer {
 public:
  SoundPlayer() = default;
  explicit SoundPlayer(std::vector<AudioClipRef> sounds) : m_Sounds(std::move(sounds)) {}

  // Scene data.
  std::vector<AudioClipRef> m_Sounds;
  Vector2 m_VolumeRange{0.5f, 0.75f};
  Vector2 m_PitchRange{0.9f, 1.1f};

  // Sets the source's pitch and plays the next clip on it once.
  void Play(ItemSelectionMethod method, AudioSource* audioSource, float volumeFactor = 1.f);
  // A one-shot at a world point.
  void PlayAtPosition(ItemSelectionMethod method, Vector3 position, float volumeFactor = 1.f);
  // Through the scene's sound component, heard the same everywhere.
  void Play2D(ItemSelectionMethod method = ItemSelectionMethod::RandomlyButExcludeLast);

  bool empty() const { return m_Sounds.empty(); }
  // The next clip by `method` (none when the set is empty). RandomlyButExcludeLast moves the last
  // clip played to the front and draws from the others, so no clip plays twice in a row.
  AudioClipRef NextClip(ItemSelectionMethod method);

 private:
  float RandomVolume() const;
  int m_LastPlayedIndex = 0;
};

}  // namespace Thornvale
