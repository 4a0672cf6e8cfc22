#pragma once
// The game's music and interface sounds. The first one made lives on through every scene
// change (a later scene's copy removes itself), so the music does not restart with each screen.
// Volumes come from the stored sliders through the mixer's exposed parameters.
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace Thornvale {

class AudioSource;
class AudioMixerGroup;

class SoundManager : public Component {
 public:
  static constexpr const char* Y_MUSIC_KEY = "musicVolume";
  static constexpr const char* Y_SFX_KEY = "sfxVolume";

  AudioClipRef mainMenuSound, gamePlaySound, windGamePlaySound, birdsGamePlaySound, buttonClick, levelFailed,
      levelComplete;

  static SoundManager* _SoundManager() { return s_Instance.get(); }

  void Awake() override;
  void OnDestroy() override;

  void playMainMenuSounds();
  void playGameplaySounds(float volume);
  void WindSounds(float volume);
  void PlayBirdsGameplaySounds(float volume);
  void playButtonClickSound();
  void playLevelFailedSound();
  void playLevelCompleteSound();
  void VibrationON();

  // The level flow's sound names: "click", "level complete", "level failed", "gameplay music",
  // "wind", "birds", "main menu music". False for a name it does not know.
  bool Play(const std::string& sound, float volume);

  AudioSource* musicSource() const { return m_MusicSource.get(); }
  AudioSource* windSource() const { return m_WindSource.get(); }
  AudioSource* birdSource() const { return m_BirdSource.get(); }
  AudioSource* sfxSource() const { return m_SfxSource.get(); }

 private:
  AudioSource* MakeSource(const char* name, bool loop, AudioMixerGroup* group);
  void PlayLoop(AudioSource* source, const AudioClipRef& clip, float volume);

  Ref<AudioSource> m_MusicSource, m_WindSource, m_BirdSource, m_SfxSource, m_ResultSource;
  static inline Ref<SoundManager> s_Instance;
};

// An ambient zone: the birds sing inside it; outside the wind blows.
class SoundTrigger : public Component {
 public:
  static constexpr const char* kEnterLog = "<color=green>Tap Tap I'm Triggering here!</color>";
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace Thornvale
