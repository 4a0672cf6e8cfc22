#pragma once
// The mixer of the engine: every sound that plays is a voice owned here. After each frame's
// picture it advances the voices, works out what each one sounds like (source volume, mixer group,
// listener volume, distance) and hands that to the output device. Every voice is recorded in
// the audio log, so headless runs and tests can read what played, where, how loud and how long.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_log.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/engine.h"
#include "platform/scene/object.h"

namespace Thornvale {

class AudioSource;

struct AudioLogEntry {
  std::uint64_t serial = 0;
  // Names are kept by the audio system (once each) and stay readable while it lives.
  std::string_view clip;    // clip name
  std::string_view source;  // name of the source's object; "One shot audio" for a one-shot at a point
  std::string_view group;   // mixer group name, empty when routed straight to the output
  Vector3 position;    // where it was heard from when it started (world space)
  bool positional = false;
  bool loop = false;
  bool oneShot = false;
  float volume = 0;     // requested: source volume × one-shot scale, at the start
  float pitch = 1;
  float gain = 0;       // latest final gain (mixer, listener volume, distance applied)
  double startTime = 0; // game time of the start
  float duration = 0;   // seconds it has played (real time)
  bool finished = false;
  bool stopped = false; // ended by Stop (or its source going away) rather than by its end
};

class AudioSystem final : public EngineSystem {
 public:
  // The OpenAL output when one can be opened, else silent.
  static std::unique_ptr<AudioSystem> CreateDefault();
  // Silent output; what plays is still tracked.
  static std::unique_ptr<AudioSystem> CreateHeadless();
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;

  static AudioSystem* Instance() { return s_Instance; }

  AudioDevice& device() { return *m_Device; }
  // The game's mixer ("YMixer": Master, Music, SFX; "YMusicVolume", "YSFXVolume").
  const std::shared_ptr<AudioMixer>& mixer() const { return m_Mixer; }

  // The most recent voices, oldest first (older entries are dropped past a few thousand).
  const RingLog<AudioLogEntry>& log() const { return m_Log; }
  void ClearLog() { m_Log.clear(); }
  // Entries whose clip name is `clip` (all when empty), optionally only those from `source`.
  std::vector<const AudioLogEntry*> Played(std::string_view clip = {}, std::string_view source = {}) const;
  int CountPlayed(std::string_view clip, std::string_view source = {}) const;
  // One line per entry, for headless runs that write the log to a file.
  std::string FormatLog() const;
  int activeVoices() const { return static_cast<int>(m_Voices.size()); }

  void PostRender() override;

 private:
  friend class AudioSource;
  struct Voice {
    std::uint64_t id = 0;
    AudioClipRef clip;
    Ref<AudioSource> source;  // null for a one-shot at a point
    bool sourced = false;
    bool main = false;        // the source's Play clip, not a one-shot
    float scale = 1;          // one-shot volume scale, or the point volume
    Vector3 point;
    AudioMixerGroup* group = nullptr;
    std::shared_ptr<AudioMixer> groupMixer;
    double cursor = 0;        // seconds into the clip
    bool fresh = true;        // started this frame, not yet handed to the device
    bool paused = false;
    std::uint64_t logSerial = 0;
  };

  void StartSourceVoice(AudioSource* source, const AudioClipRef& clip, float scale, bool main);
  void StartPointVoice(const AudioClipRef& clip, Vector3 point, float volume, AudioMixerGroup* group);
  void StopSource(const AudioSource* source, bool mainOnly);
  void PauseSource(const AudioSource* source, bool paused);
  bool IsPlaying(const AudioSource* source) const;
  float MainTime(const AudioSource* source) const;
  void AddFade(AudioSource* source);

  VoiceParams Evaluate(const Voice& v) const;
  AudioLogEntry* Entry(std::uint64_t serial);
  AudioLogEntry& AddEntry(const Voice& v);
  void EndVoice(size_t index, bool stopped);

  static inline AudioSystem* s_Instance = nullptr;
  std::unique_ptr<AudioDevice> m_Device;
  std::shared_ptr<AudioMixer> m_Mixer;
  static constexpr size_t kVoiceRoom = 64;
  std::vector<Voice> m_Voices;
  // The log's names, kept once for the program (see audio_names.h).
  static std::string_view Intern(std::string_view name);
  RingLog<AudioLogEntry> m_Log;
  std::vector<Ref<AudioSource>> m_Fades;
  std::uint64_t m_NextVoice = 1;
  std::uint64_t m_NextSerial = 1;
  Vector3 m_ListenerPos;
  bool m_HasListener = false;
};

}  // namespace Thornvale
