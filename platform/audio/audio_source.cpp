/*
 * Holds one source's settings and passes its play, stop and pause requests to the single
 * AudioSystem, which owns the voices. The system reads volume, pitch and distances again each
 * frame, so changing them here is enough to affect sounds already playing. A fade is split between
 * the two: FadeVolume sets the target and registers the source, then the system calls AdvanceFade
 * every frame until m_Fading drops.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_names.h"
#include "platform/audio/audio_system.h"
#include "platform/math/mathf.h"

namespace Thornvale {

void AudioSource::SetVolume(float v) {
  m_Volume = Mathf::Clamp01(v);
  m_Fading = false;
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
  m_Group = group;
  // The shared pointer keeps the mixer, and so the group, alive. Voices copy both when they start,
  // so a new group applies only to later sounds.
  m_GroupMixer = group && group->mixer() ? group->mixer()->shared_from_this() : nullptr;
}

void AudioSource::Play() {
  AudioSystem* system = AudioSystem::Instance();
  if (!system || !m_Clip || !isActiveAndEnabled()) return;
  // Only the old main voice goes; one-shots keep sounding. This must come before the start, or it
  // would end the new voice as well.
  system->StopSource(this, true);
  m_Paused = false;
  system->StartSourceVoice(this, m_Clip, 1.f, true);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
  AudioSystem* system = AudioSystem::Instance();
  if (!system || !clip || !isActiveAndEnabled()) return;
  system->StartSourceVoice(this, clip, volumeScale, false);
}

void AudioSource::Stop() {
  m_Paused = false;
  if (AudioSystem* system = AudioSystem::Instance()) system->StopSource(this, false);
}

void AudioSource::Pause() {
  m_Paused = true;
  if (AudioSystem* system = AudioSystem::Instance()) system->PauseSource(this, true);
}

void AudioSource::UnPause() {
  m_Paused = false;
  if (AudioSystem* system = AudioSystem::Instance()) system->PauseSource(this, false);
}

bool AudioSource::isPlaying() const {
  AudioSystem* system = AudioSystem::Instance();
  return system && system->IsPlaying(this);
}

float AudioSource::time() const {
  AudioSystem* system = AudioSystem::Instance();
  return system ? system->MainTime(this) : 0.f;
}

void AudioSource::FadeVolume(float target, float unitsPerSecond) {
  m_FadeTarget = Mathf::Clamp01(target);
  m_FadeRate = unitsPerSecond < 0 ? -unitsPerSecond : unitsPerSecond;
  AudioSystem* system = AudioSystem::Instance();
  if (!system || m_FadeRate == 0) {
    // Nothing would ever advance the fade; land on the target rather than hang half-way.
    m_Volume = m_FadeTarget;
    m_Fading = false;
    return;
  }
  m_Fading = m_Volume != m_FadeTarget;
  if (m_Fading) system->AddFade(this);
}

void AudioSource::AdvanceFade(float dt) {
  if (!m_Fading) return;
  // MoveTowards lands exactly on the target, so the equality test below is reliable. From 1 toward
  // 0 at 2 per second, a 0.1 s frame gives 0.8.
  m_Volume = Mathf::MoveTowards(m_Volume, m_FadeTarget, m_FadeRate * dt);
  if (m_Volume == m_FadeTarget) m_Fading = false;
}

void AudioSource::PlayClipAtPoint(const AudioClipRef& clip, Vector3 position, float volume, AudioMixerGroup* group) {
  if (AudioSystem* system = AudioSystem::Instance()) system->StartPointVoice(clip, position, volume, group);
}

void AudioSource::OnEnable() {
  // The log names every sound by its source's object; a creature's first call, seconds into
  // play, then finds the name kept.
  if (GameObject* go = gameObject()) AudioNames::Intern(go->name());
  if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace Thornvale
