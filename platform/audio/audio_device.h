#pragma once
// What the audio system asks of an output. The system decides what plays and how loud; a device
// only renders it. The null device renders nothing; the OpenAL device lives in backends/openal.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/math/vector.h"

namespace Thornvale {

struct VoiceParams {
  float gain = 1;     // final linear gain: volume, mixer, listener volume and distance applied
  float pitch = 1;
  bool loop = false;
  bool positional = false;  // false: played as-is, centred on the listener
  Vector3 position;         // world space, when positional
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual std::string name() const = 0;
  virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up) = 0;
  virtual void StartVoice(std::uint64_t voice, const AudioClipRef& clip, const VoiceParams& params) = 0;
  virtual void UpdateVoice(std::uint64_t voice, const VoiceParams& params) = 0;
  virtual void PauseVoice(std::uint64_t voice, bool paused) = 0;
  virtual void StopVoice(std::uint64_t voice) = 0;
  // Once per frame after every voice change; frees what nothing plays any more.
  virtual void EndUpdate() {}
};

// Renders nothing. Headless runs and tests use it; the system's audio log still records
// everything that plays.
class NullAudioDevice final : public AudioDevice {
 public:
  std::string name() const override { return "null"; }
  void SetListener(Vector3, Vector3, Vector3) override {}
  void StartVoice(std::uint64_t, const AudioClipRef&, const VoiceParams&) override { ++m_Active; }
  void UpdateVoice(std::uint64_t, const VoiceParams&) override {}
  void PauseVoice(std::uint64_t, bool) override {}
  void StopVoice(std::uint64_t) override { --m_Active; }
  int activeVoices() const { return m_Active; }

 private:
  int m_Active = 0;
};

// The OpenAL Soft output (its null driver when ALSOFT_DRIVERS=null). Null, with `error` set,
// when no device can be opened.
std::unique_ptr<AudioDevice> CreateOpenALAudioDevice(std::string& error);

}  // namespace Thornvale
