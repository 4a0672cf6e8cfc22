/*
 * Plays 2D one-shots through one shared source and builds configured sources for other code, all
 * of them routed to the mixer's "SFX" group.
 */
#include "core/audio_utils.h"

#include "core/entity_event_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Thornvale {

AudioMixerGroup* AudioUtils::SfxGroup() {
  AudioSystem* system = AudioSystem::Instance();
  // Null when no audio system exists; both callers hand the result on as it is.
  return system ? system->mixer()->FindGroup("SFX") : nullptr;
}

void AudioUtils::Awake() {
  m_2DSource = gameObject()->AddComponent<AudioSource>();
  m_2DSource->SetOutputAudioMixerGroup(SfxGroup());
}

void AudioUtils::Play2D(const AudioClipRef& clip, float volume) {
  if (!clip) return;
  // Makes the shared source on demand, for a call that comes before Awake or finds the source
  // gone.
  if (!m_2DSource) Awake();
  m_2DSource->PlayOneShot(clip, volume);
}

AudioSource* AudioUtils::CreateAudioSource(const std::string& name, Transform* parent, Vector3 localPosition,
                                           bool is2D, float startVolume, float minDistance) {
  GameObject* go = scene()->CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(localPosition);
  auto* source = go->AddComponent<AudioSource>();
  // At blend 0 the position has no effect, so minDistance matters only when is2D is false.
  source->SetSpatialBlend(is2D ? 0.f : 1.f);
  source->SetVolume(startVolume);
  source->SetMinDistance(minDistance);
  source->SetOutputAudioMixerGroup(SfxGroup());
  return source;
}

void AudioUtils::LerpVolumeOverTime(AudioSource* audioSource, float targetVolume, float speed) {
  if (audioSource) audioSource->FadeVolume(targetVolume, speed);
}

}  // namespace Thornvale
