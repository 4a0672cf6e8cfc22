/*
 * Plays the game's looping music and ambience and its one-shot sounds, each through a child audio
 * source, and lets the level flow ask for a sound by name. Awake settles which manager survives,
 * builds the sources and only then installs the PlaySound hook, so a named request finds them
 * ready. Loops share one path that sets the volume first and starts a clip only if it is not
 * already playing. The ambient zones at the end reach the surviving manager through its shared
 * instance.
 */
#include "shell/sound_manager.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/device/application.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "shell/game_settings.h"
#include "progression/level_flow_hooks.h"

namespace Thornvale {

void SoundManager::Awake() {
  if (s_Instance && s_Instance.get() != this) {
    // The one from an earlier scene plays on; this scene's copy goes.
    scene()->Destroy(gameObject());
    return;
  }
  s_Instance = this;
  scene()->DontDestroyOnLoad(gameObject());
  AudioMixer* mixer = GameSettings::GameMixer();
  AudioMixerGroup* music = mixer ? mixer->FindGroup("Music") : nullptr;
  AudioMixerGroup* sfx = mixer ? mixer->FindGroup("SFX") : nullptr;
  m_MusicSource = MakeSource("Music", true, music);
  m_WindSource = MakeSource("Wind", true, music);
  m_BirdSource = MakeSource("Birds", true, music);
  m_SfxSource = MakeSource("Interface", false, sfx);
  m_ResultSource = MakeSource("Level Result", false, sfx);
  GameSettings::ApplyVolumes(mixer);
  GameSettings::SetSoundOn(GameSettings::SoundOn());
  // The hook holds a Ref instead of a bare `this` and tests it on each call, so a request with no
  // manager behind it does nothing.
  Ref<SoundManager> self(this);
  LevelFlowHooks::PlaySound = [self](const std::string& sound, float volume) {
    if (self) self->Play(sound, volume);
  };
}

void SoundManager::OnDestroy() {
  // A duplicate that removed itself in Awake also ends here; without this test it would clear the
  // instance and the hook that belong to the surviving manager.
  if (s_Instance.get() != this) return;
  s_Instance = nullptr;
  LevelFlowHooks::PlaySound = nullptr;
}

// The source is a child of the manager, so it lives through scene changes together with it. A null
// group is passed on as it is when there is no mixer.
AudioSource* SoundManager::MakeSource(const char* name, bool loop, AudioMixerGroup* group) {
  GameObject* go = scene()->CreateGameObject(name, transform());
  auto* source = go->AddComponent<AudioSource>();
  source->SetLoop(loop);
  source->SetPlayOnAwake(false);
  source->SetOutputAudioMixerGroup(group);
  return source;
}

void SoundManager::PlayLoop(AudioSource* source, const AudioClipRef& clip, float volume) {
  if (!source || !clip) return;
  // The volume is set before the test for a clip already playing, so asking again for the same
  // loop still changes its loudness without restarting it.
  source->SetVolume(volume);
  // The same music asked again (a scene reload) plays on instead of starting over.
  if (source->clip() == clip && source->isPlaying()) return;
  source->SetClip(clip);
  source->Play();
}

void SoundManager::playMainMenuSounds() {
  PlayLoop(m_MusicSource.get(), mainMenuSound, 1);
  // The woods' ambience belongs to play.
  if (m_WindSource) m_WindSource->Stop();
  if (m_BirdSource) m_BirdSource->Stop();
}
void SoundManager::playGameplaySounds(float volume) { PlayLoop(m_MusicSource.get(), gamePlaySound, volume); }
void SoundManager::WindSounds(float volume) { PlayLoop(m_WindSource.get(), windGamePlaySound, volume); }
void SoundManager::PlayBirdsGameplaySounds(float volume) { PlayLoop(m_BirdSource.get(), birdsGamePlaySound, volume); }

void SoundManager::playButtonClickSound() {
  if (m_SfxSource && buttonClick) m_SfxSource->PlayOneShot(buttonClick);
}
void SoundManager::playLevelFailedSound() {
  if (m_ResultSource && levelFailed) m_ResultSource->PlayOneShot(levelFailed);
}
void SoundManager::playLevelCompleteSound() {
  if (m_ResultSource && levelComplete) m_ResultSource->PlayOneShot(levelComplete);
}

void SoundManager::VibrationON() {
  if (GameSettings::VibrationOn()) Handheld::Vibrate();
}

// Volume reaches only the gameplay music, wind and birds; the other names ignore it. True means
// the name is known, not that something was heard: a known name whose clip is unset still returns
// true.
bool SoundManager::Play(const std::string& sound, float volume) {
  if (sound == "click") playButtonClickSound();
  else if (sound == "level complete") playLevelCompleteSound();
  else if (sound == "level failed") playLevelFailedSound();
  else if (sound == "gameplay music") playGameplaySounds(volume);
  else if (sound == "main menu music") playMainMenuSounds();
  else if (sound == "wind") WindSounds(volume);
  else if (sound == "birds") PlayBirdsGameplaySounds(volume);
  else {
    Log::Warning("The sound manager has no sound '" + sound + "'.");
    return false;
  }
  return true;
}

void SoundTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  Log::Debug(kEnterLog);
  if (SoundManager* sm = SoundManager::_SoundManager()) sm->PlayBirdsGameplaySounds(0.3f);
}

void SoundTrigger::OnTriggerExit(Collider* other) {
  if (!other || !other->gameObject()->CompareTag("Player")) return;
  if (SoundManager* sm = SoundManager::_SoundManager()) {
    // Volume 0 silences the birds but leaves their loop running, so coming back in raises it to
    // 0.3 from wherever the clip has got to.
    sm->PlayBirdsGameplaySounds(0);
    sm->WindSounds(0.1f);
  }
}

}  // namespace Thornvale
