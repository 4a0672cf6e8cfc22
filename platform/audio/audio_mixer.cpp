/*
 * Keeps a tree of groups whose decibel volumes multiply into one linear gain, and a table of names
 * through which outside code sets some of those volumes. The mixer owns its groups; parents and
 * exposed entries are plain pointers to them, so both are accepted only from the same mixer.
 */
#include "platform/audio/audio_mixer.h"

#include <cmath>

namespace Thornvale {

// The minimum gives exactly 0 rather than 0.0001, and the negated test sends NaN there too.
// Otherwise 0 dB gives 1 and -20 dB gives 0.1.
float AudioMixerGroup::DecibelsToLinear(float db) {
  if (!(db > kMinDecibels)) return 0.f;
  return std::pow(10.f, db / 20.f);
}

float AudioMixerGroup::LinearToDecibels(float linear) {
  // Zero, negative and NaN gains have no usable logarithm.
  if (!(linear > 0)) return kMinDecibels;
  return std::fmax(20.f * std::log10(linear), kMinDecibels);
}

void AudioMixerGroup::SetVolumeDecibels(float db) {
  // Without this, fmax would pick the minimum over NaN and silence the group.
  if (std::isnan(db)) return;
  m_VolumeDb = std::fmin(std::fmax(db, kMinDecibels), kMaxDecibels);
}

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.f;
  // Two nested groups at -20 dB give 0.1 * 0.1 = 0.01; one silent group on the way up silences the
  // result.
  for (const AudioMixerGroup* g = this; g; g = g->m_Parent) gain *= DecibelsToLinear(g->m_VolumeDb);
  return gain;
}

AudioMixer::AudioMixer(std::string name) : m_Name(std::move(name)) {
  // Must be the first group, since master() returns the front.
  m_Groups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, "Master", nullptr)));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto mixer = Create("YMixer");
  mixer->ExposeVolume("YMusicVolume", mixer->AddGroup("Music"));
  mixer->ExposeVolume("YSFXVolume", mixer->AddGroup("SFX"));
  return mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
  if (!parent || parent->mixer() != this) parent = master();
  // Each group is allocated on its own, so pointers to it survive growth of the vector.
  m_Groups.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, std::move(name), parent)));
  return m_Groups.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  for (auto& g : m_Groups)
    if (g->name() == name) return g.get();
  return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup* group) {
  if (!group || group->mixer() != this) return;
  // Exposing a name again points it at the new group, so names stay unique.
  for (auto& e : m_Exposed)
    if (e.name == parameter) {
      e.group = group;
      return;
    }
  m_Exposed.push_back({std::move(parameter), group});
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view parameter) const {
  for (auto& e : m_Exposed)
    if (e.name == parameter) return &e;
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  const Exposed* e = FindExposed(parameter);
  if (!e) return false;
  e->group->SetVolumeDecibels(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  const Exposed* e = FindExposed(parameter);
  if (!e) return false;
  decibels = e->group->volumeDecibels();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) { return SetFloat(parameter, 0.f); }

}  // namespace Thornvale
