#pragma once
// Mixer groups route sources to a shared volume. A group's volume is in decibels; a mixer exposes
// chosen group volumes under parameter names that settings code sets ("YMusicVolume").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_names.h"

namespace Thornvale {

class AudioMixer;

class AudioMixerGroup {
 public:
  // Anything at or below this is silence; it is also the lowest value a group stores.
  static constexpr float kMinDecibels = -80.f;
  static constexpr float kMaxDecibels = 20.f;

  const std::string& name() const { return m_Name; }
  AudioMixerGroup* parent() const { return m_Parent; }
  AudioMixer* mixer() const { return m_Mixer; }
  float volumeDecibels() const { return m_VolumeDb; }
  // Clamped to kMinDecibels..kMaxDecibels; negative infinity (log of a zero slider) reads as the minimum.
  void SetVolumeDecibels(float db);
  // Linear gain of this group and every group above it.
  float EffectiveGain() const;

  static float DecibelsToLinear(float db);
  static float LinearToDecibels(float linear);

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent)
      : m_Mixer(mixer), m_Name(std::move(name)), m_Parent(parent) {
    AudioNames::Intern(m_Name);  // the log names the group of every sound routed to it
  }

  AudioMixer* m_Mixer;
  std::string m_Name;
  AudioMixerGroup* m_Parent;
  float m_VolumeDb = 0;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  // Mixers are shared: a source routed to a group keeps the group's mixer alive.
  static std::shared_ptr<AudioMixer> Create(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The game's mixer: "Master" with "Music" and "SFX" under it, their volumes exposed as
  // "YMusicVolume" and "YSFXVolume".
  static std::shared_ptr<AudioMixer> CreateDefault();

  const std::string& name() const { return m_Name; }
  AudioMixerGroup* master() const { return m_Groups.front().get(); }
  // A new group under `parent` (the master when null).
  AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
  AudioMixerGroup* FindGroup(std::string_view name) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return m_Groups; }

  // Makes `group`'s volume settable under `parameter`.
  void ExposeVolume(std::string parameter, AudioMixerGroup* group);
  // False when no such parameter is exposed.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  bool ClearFloat(std::string_view parameter);  // back to 0 dB

 private:
  struct Exposed {
    std::string name;
    AudioMixerGroup* group;
  };
  explicit AudioMixer(std::string name);
  const Exposed* FindExposed(std::string_view parameter) const;

  std::string m_Name;
  std::vector<std::unique_ptr<AudioMixerGroup>> m_Groups;
  std::vector<Exposed> m_Exposed;
};

}  // namespace Thornvale
