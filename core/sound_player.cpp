/*
 * Draws a clip and a random volume, then plays the clip through a given source, at a world point
 * or through the scene's audio component. All three routes share NextClip and the index it
 * remembers, so a play on one route affects what the next may pick on another. An empty set ends
 * each route before a clip is drawn.
 */
#include "core/sound_player.h"

#include <utility>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/math/random.h"

namespace Thornvale {

AudioClipRef SoundPlayer::NextClip(ItemSelectionMethod method) {
  const int count = static_cast<int>(m_Sounds.size());
  if (count == 0) return nullptr;
  // m_Sounds is public and may have shrunk since the last play, so a stale index falls back to 0.
  if (m_LastPlayedIndex < 0 || m_LastPlayedIndex >= count) m_LastPlayedIndex = 0;
  int index = 0;
  switch (method) {
    case ItemSelectionMethod::Randomly:
      index = Random::RangeInt(0, count);
      break;
    case ItemSelectionMethod::RandomlyButExcludeLast:
      // With one clip there is nothing else to choose.
      if (count > 1) {
        // This reorders m_Sounds itself. With A, B, C and last index 2 the set becomes C, B, A and
        // the draw starts at 1, leaving C out.
        std::swap(m_Sounds[static_cast<size_t>(m_LastPlayedIndex)], m_Sounds[0]);
        index = Random::RangeInt(1, count);
      }
      break;
    case ItemSelectionMethod::InSequence:
      index = (m_LastPlayedIndex + 1) % count;
      break;
  }
  m_LastPlayedIndex = index;
  return m_Sounds[static_cast<size_t>(index)];
}

float SoundPlayer::RandomVolume() const { return Random::RangeFloat(m_VolumeRange.x, m_VolumeRange.y); }

void SoundPlayer::Play(ItemSelectionMethod method, AudioSource* audioSource, float volumeFactor) {
  if (!audioSource || m_Sounds.empty()) return;
  AudioClipRef clip = NextClip(method);
  if (!clip) return;
  audioSource->SetPitch(Random::RangeFloat(m_PitchRange.x, m_PitchRange.y));
  audioSource->PlayOneShot(clip, RandomVolume() * volumeFactor);
}

void SoundPlayer::PlayAtPosition(ItemSelectionMethod method, Vector3 position, float volumeFactor) {
  if (m_Sounds.empty()) return;
  AudioClipRef clip = NextClip(method);
  if (clip) AudioSource::PlayClipAtPoint(clip, position, RandomVolume() * volumeFactor, AudioUtils::SfxGroup());
}

void SoundPlayer::Play2D(ItemSelectionMethod method) {
  AudioUtils* audio = GameController::Audio();
  if (!audio || m_Sounds.empty()) return;
  AudioClipRef clip = NextClip(method);
  if (clip) audio->Play2D(clip, RandomVolume());
}

}  // namespace Thornvale
