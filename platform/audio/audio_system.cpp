/*
 * Keeps the list of live voices, drives the output device from it once a frame and records each
 * voice in the log. Starting a sound only appends a fresh voice and its entry; the next PostRender
 * hands it to the device. PostRender runs fades first, then the listener, then the voices, because
 * Evaluate reads the results of both. Voices find their entries by serial number rather than by
 * pointer, since an entry can be dropped while its voice still plays.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_names.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/text/format.h"
#include "platform/time/time.h"

namespace Thornvale {
namespace {
constexpr size_t kMaxLogEntries = 8192;
constexpr const char* kPointSourceName = "One shot audio";
}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::CreateDefault() {
  std::string error;
  if (auto device = CreateOpenALAudioDevice(error)) return std::make_unique<AudioSystem>(std::move(device));
  Log::Warning(Format("[Audio] - No audio output ({0}); sounds are tracked but silent.", error));
  return CreateHeadless();
}

std::unique_ptr<AudioSystem> AudioSystem::CreateHeadless() {
  return std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>());
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : m_Device(device ? std::move(device) : std::make_unique<NullAudioDevice>()),
      m_Mixer(AudioMixer::CreateDefault()),
      m_Log(kMaxLogEntries) {
  s_Instance = this;
  // More sounds at once than ever before (a fight breaking out) then starts no allocation.
  m_Voices.reserve(kVoiceRoom);
  AudioListener::SetVolume(1);
  AudioListener::SetPause(false);
}

AudioSystem::~AudioSystem() {
  // A fresh voice has not reached the device yet, so there is nothing to stop there.
  for (auto& v : m_Voices)
    if (!v.fresh) m_Device->StopVoice(v.id);
  m_Voices.clear();
  m_Device->EndUpdate();
  // A newer system may have taken over the instance pointer; destroying an older one must leave
  // that alone.
  if (s_Instance == this) s_Instance = nullptr;
}

void AudioSystem::StartSourceVoice(AudioSource* source, const AudioClipRef& clip, float scale, bool main) {
  if (!clip || !source) return;
  Voice v;
  v.id = m_NextVoice++;
  v.clip = clip;
  v.source = source;
  // Once the source is destroyed its Ref reads null, just like that of a point sound. This flag
  // tells the two apart.
  v.sourced = true;
  v.main = main;
  v.scale = scale;
  v.group = source->m_Group;
  v.groupMixer = source->m_GroupMixer;
  v.logSerial = AddEntry(v).serial;
  m_Voices.push_back(std::move(v));
}

void AudioSystem::StartPointVoice(const AudioClipRef& clip, Vector3 point, float volume, AudioMixerGroup* group) {
  if (!clip) return;
  Voice v;
  v.id = m_NextVoice++;
  v.clip = clip;
  v.scale = volume;
  v.point = point;
  v.group = group;
  // Sharing ownership of the mixer keeps the raw group pointer valid until the voice ends.
  if (group && group->mixer()) v.groupMixer = group->mixer()->shared_from_this();
  v.logSerial = AddEntry(v).serial;
  m_Voices.push_back(std::move(v));
}

std::string_view AudioSystem::Intern(std::string_view name) { return AudioNames::Intern(name); }

AudioLogEntry& AudioSystem::AddEntry(const Voice& v) {
  AudioLogEntry& e = m_Log.Push();
  e = AudioLogEntry{};
  e.serial = m_NextSerial++;
  e.clip = Intern(v.clip->name());
  e.group = v.group ? Intern(v.group->name()) : std::string_view();
  e.startTime = Time::timeAsDouble();
  if (AudioSource* s = v.source.get()) {
    e.source = s->gameObject() ? Intern(s->gameObject()->name()) : std::string_view();
    e.position = s->transform() ? s->transform()->position() : Vector3{};
    e.positional = s->spatialBlend() > 0;
    e.loop = v.main && s->loop();
    e.oneShot = !v.main;
    e.volume = s->volume() * v.scale;
    e.pitch = s->pitch();
  } else {
    e.source = kPointSourceName;
    e.position = v.point;
    e.positional = true;
    e.oneShot = true;
    e.volume = v.scale;
  }
  // This first gain uses the listener as the last PostRender left it; the next PostRender
  // overwrites it.
  e.gain = Evaluate(v).gain;
  return e;
}

AudioLogEntry* AudioSystem::Entry(std::uint64_t serial) {
  if (m_Log.empty() || serial < m_Log.front().serial) return nullptr;
  // Serials are handed out without gaps, so the distance from the oldest entry is the index: with
  // 101 in front, serial 105 is at index 4. The check above keeps the unsigned subtraction from
  // wrapping for dropped entries.
  size_t index = static_cast<size_t>(serial - m_Log.front().serial);
  return index < m_Log.size() ? &m_Log[index] : nullptr;
}

VoiceParams AudioSystem::Evaluate(const Voice& v) const {
  VoiceParams p;
  // These defaults serve point sounds: fully positional, with distances 1 and 500. A sourced voice
  // replaces them all below.
  float volume = v.scale, blend = 1, minDistance = 1, maxDistance = 500;
  Vector3 position = v.point;
  if (v.sourced) {
    const AudioSource* s = v.source.get();
    if (!s) return p;
    volume = s->mute() ? 0.f : s->volume() * v.scale;
    blend = s->spatialBlend();
    minDistance = s->minDistance();
    maxDistance = std::max(s->maxDistance(), minDistance);
    position = s->transform()->position();
    p.pitch = s->pitch();
    p.loop = v.main && s->loop();
  }
  float attenuation = 1;
  if (blend > 0 && m_HasListener) {
    // Beyond the maximum distance the gain stops falling instead of reaching zero: with distances
    // 1 and 500 it levels out at 0.002.
    float distance = std::min(Vector3::Distance(position, m_ListenerPos), maxDistance);
    float heard = distance <= minDistance || distance <= 0 ? 1.f : minDistance / distance;
    // The blend mixes full loudness with the distance falloff. At minimum distance 2 and distance
    // 8, heard is 0.25; a blend of 0.5 then gives 0.625.
    attenuation = 1 + (heard - 1) * blend;
  }
  float groupGain = v.group ? v.group->EffectiveGain() : 1.f;
  p.gain = std::max(0.f, volume) * groupGain * AudioListener::volume() * attenuation;
  p.positional = blend > 0;
  p.position = position;
  return p;
}

// Erasing shifts the later voices down and invalidates references into the list, so callers walk
// it backward and do not touch the voice afterwards.
void AudioSystem::EndVoice(size_t index, bool stopped) {
  Voice& v = m_Voices[index];
  if (!v.fresh) m_Device->StopVoice(v.id);
  if (AudioLogEntry* e = Entry(v.logSerial)) {
    e->finished = true;
    e->stopped = stopped;
  }
  m_Voices.erase(m_Voices.begin() + static_cast<std::ptrdiff_t>(index));
}

void AudioSystem::StopSource(const AudioSource* source, bool mainOnly) {
  for (size_t i = m_Voices.size(); i-- > 0;) {
    const Voice& v = m_Voices[i];
    if (v.sourced && v.source.get() == source && (!mainOnly || v.main)) EndVoice(i, true);
  }
}

void AudioSystem::PauseSource(const AudioSource* source, bool paused) {
  for (auto& v : m_Voices)
    if (v.sourced && v.source.get() == source && v.paused != paused) {
      v.paused = paused;
      // A fresh voice only keeps the flag; PostRender passes the pause on right after starting it.
      if (!v.fresh) m_Device->PauseVoice(v.id, paused);
    }
}

bool AudioSystem::IsPlaying(const AudioSource* source) const {
  for (auto& v : m_Voices)
    if (v.sourced && v.source.get() == source && !v.paused) return true;
  return false;
}

float AudioSystem::MainTime(const AudioSource* source) const {
  for (auto& v : m_Voices)
    if (v.sourced && v.main && v.source.get() == source) return static_cast<float>(v.cursor);
  return 0;
}

void AudioSystem::AddFade(AudioSource* source) {
  // A source is listed once, so a fade restarted midway is not advanced twice a frame.
  for (auto& f : m_Fades)
    if (f.get() == source) return;
  m_Fades.emplace_back(source);
}

void AudioSystem::PostRender() {
  // Fades run in game time, like the behaviour that starts them.
  const float gameDt = Time::deltaTime();
  for (size_t i = m_Fades.size(); i-- > 0;) {
    AudioSource* s = m_Fades[i].get();
    if (s) s->AdvanceFade(gameDt);
    if (!s || !s->isFading()) m_Fades.erase(m_Fades.begin() + static_cast<std::ptrdiff_t>(i));
  }

  AudioListener* listener = AudioListener::Current();
  m_HasListener = listener != nullptr;
  if (listener) {
    Transform* t = listener->transform();
    m_ListenerPos = t->position();
    m_Device->SetListener(m_ListenerPos, t->forward(), t->up());
  }

  // Playback runs in real time; the listener pause holds every voice where it is.
  const bool paused = AudioListener::pause();
  const double dt = paused ? 0.0 : Time::unscaledDeltaTime();
  for (size_t i = m_Voices.size(); i-- > 0;) {
    Voice& v = m_Voices[i];
    if (v.sourced && !v.source) {  // its source was destroyed
      EndVoice(i, true);
      continue;
    }
    VoiceParams params = Evaluate(v);
    if (paused) params.gain = 0;
    // The first frame only starts the voice, leaving its cursor at zero: the elapsed time belongs
    // to the frame before it was heard.
    if (v.fresh) {
      v.fresh = false;
      m_Device->StartVoice(v.id, v.clip, params);
      if (v.paused) m_Device->PauseVoice(v.id, true);
    } else {
      if (!v.paused) {
        // The cursor moves in clip time and the logged duration in real time: at pitch 2, a 3 s
        // clip ends after about 1.5 s. At pitch 0 the cursor stands still, so the voice lasts
        // until it is stopped.
        v.cursor += dt * params.pitch;
        if (AudioLogEntry* e = Entry(v.logSerial)) e->duration += static_cast<float>(dt);
      }
      const double length = v.clip->length();
      if (!params.loop && v.cursor >= length) {
        EndVoice(i, false);
        continue;
      }
      // Wrapping keeps the overshoot, so a 2 s loop at 2.1 s continues from 0.1. The length check
      // avoids fmod by zero, which would turn the cursor into NaN.
      if (params.loop && length > 0) v.cursor = std::fmod(v.cursor, length);
      m_Device->UpdateVoice(v.id, params);
    }
    if (AudioLogEntry* e = Entry(v.logSerial)) e->gain = params.gain;
  }
  m_Device->EndUpdate();
}

// The pointers lead into the log itself, so use them before another sound starts or the log is
// cleared.
std::vector<const AudioLogEntry*> AudioSystem::Played(std::string_view clip, std::string_view source) const {
  std::vector<const AudioLogEntry*> out;
  for (auto& e : m_Log)
    if ((clip.empty() || e.clip == clip) && (source.empty() || e.source == source)) out.push_back(&e);
  return out;
}

int AudioSystem::CountPlayed(std::string_view clip, std::string_view source) const {
  return static_cast<int>(Played(clip, source).size());
}

std::string AudioSystem::FormatLog() const {
  std::string out;
  for (auto& e : m_Log) {
    out += Format("{0:F3} {1} \"{2}\" from \"{3}\" at ({4:F2}, {5:F2}, {6:F2}) volume {7:F3} pitch {8:F3} gain {9:F3} "
                  "played {10:F3}s{11}\n",
                  e.startTime, e.oneShot ? "one-shot" : (e.loop ? "loop" : "play"), e.clip, e.source, e.position.x,
                  e.position.y, e.position.z, e.volume, e.pitch, e.gain, e.duration,
                  e.finished ? (e.stopped ? " stopped" : " ended") : " playing");
  }
  return out;
}

}  // namespace Thornvale
