// The audio output on OpenAL Soft. The engine's world is left-handed (Z forward); OpenAL's is
// right-handed, so Z flips here and nowhere else. Distance attenuation is worked out by the audio
// system, so sources here have no roll-off of their own: OpenAL only pans and mixes.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>

#include "platform/audio/audio_device.h"

namespace Thornvale {
namespace {

// Negating one axis switches handedness: the engine's (1, 2, 3) becomes (1, 2, -3).
ALfloat Flip(float z) { return -z; }

// Owns the device and the context it is given, one source per voice and one buffer per clip id,
// shared by the voices that play that clip.
class OpenALAudioDevice final : public AudioDevice {
 public:
  OpenALAudioDevice(ALCdevice* device, ALCcontext* context) : m_Device(device), m_Context(context) {
    // This acts on the current context, so the factory makes the context current before
    // constructing the object.
    alDistanceModel(AL_NONE);
  }
  ~OpenALAudioDevice() override {
    alcMakeContextCurrent(m_Context);
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source.
    for (auto& [id, source] : m_Sources) {
      alSourceStop(source);
      alDeleteSources(1, &source);
    }
    for (auto& [id, buffer] : m_Buffers) alDeleteBuffers(1, &buffer.name);
    // The context is released before it is destroyed, and the device is closed last because it
    // cannot close while it still has a context.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context);
    alcCloseDevice(m_Device);
  }

  std::string name() const override {
    const ALCchar* n = alcGetString(m_Device, ALC_DEVICE_SPECIFIER);
    return std::string("OpenAL: ") + (n ? n : "?");
  }

  void SetListener(Vector3 p, Vector3 f, Vector3 u) override {
    alListener3f(AL_POSITION, p.x, p.y, Flip(p.z));
    // The first three values are the forward direction and the last three the up direction; both
    // need the flip, just as positions do.
    ALfloat orientation[6] = {f.x, f.y, Flip(f.z), u.x, u.y, Flip(u.z)};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.f);
  }

  void StartVoice(std::uint64_t voice, const AudioClipRef& clip, const VoiceParams& params) override {
    ALuint buffer = BufferFor(clip);
    if (!buffer) return;
    ALuint source = 0;
    // Clears any older error, so that the check below speaks only for alGenSources.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return;  // out of hardware voices: this sound stays silent
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    Apply(source, params);
    alSourcePlay(source);
    m_Sources[voice] = source;
  }

  void UpdateVoice(std::uint64_t voice, const VoiceParams& params) override {
    if (auto it = m_Sources.find(voice); it != m_Sources.end()) Apply(it->second, params);
  }

  void PauseVoice(std::uint64_t voice, bool paused) override {
    auto it = m_Sources.find(voice);
    if (it == m_Sources.end()) return;
    // Playing a paused source resumes it where it stopped, but playing one that is already running
    // starts it over.
    if (paused)
      alSourcePause(it->second);
    else
      alSourcePlay(it->second);
  }

  void StopVoice(std::uint64_t voice) override {
    auto it = m_Sources.find(voice);
    if (it == m_Sources.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    m_Sources.erase(it);
  }

  void EndUpdate() override {
    // A buffer whose clip is gone is no longer played by anything: voices hold their clips.
    for (auto it = m_Buffers.begin(); it != m_Buffers.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.name);
        it = m_Buffers.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Buffer {
    ALuint name = 0;
    // Weak, so that the cache does not keep a clip alive; EndUpdate relies on it expiring.
    std::weak_ptr<const AudioClip> clip;
  };

  // Answers 0 on failure, which StartVoice takes as no sound. A failure is not stored, so the next
  // start of the clip tries again.
  ALuint BufferFor(const AudioClipRef& clip) {
    if (auto it = m_Buffers.find(clip->id()); it != m_Buffers.end()) return it->second.name;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& data = clip->data();
    // The size is in bytes: 1000 samples are passed as 2000. OpenAL copies the data, so the buffer
    // does not depend on the clip's memory.
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(std::int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    m_Buffers[clip->id()] = Buffer{buffer, clip};
    return buffer;
  }

  static void Apply(ALuint source, const VoiceParams& p) {
    // OpenAL rejects a negative gain or a pitch of zero and keeps the old value, so both are
    // clamped first: a pitch of 0 becomes 0.001.
    alSourcef(source, AL_GAIN, std::max(0.f, p.gain));
    alSourcef(source, AL_PITCH, std::max(0.001f, p.pitch));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.positional) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, p.position.x, p.position.y, Flip(p.position.z));
    } else {
      // Relative to the listener, the origin is the listener's own place, so the sound stays
      // centred wherever the listener moves.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0, 0, 0);
    }
  }

  ALCdevice* m_Device;
  ALCcontext* m_Context;
  std::unordered_map<std::uint64_t, Buffer> m_Buffers;
  std::unordered_map<std::uint64_t, ALuint> m_Sources;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateOpenALAudioDevice(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no OpenAL device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // A failure at either call undoes what was already opened, so the caller gets null and an error
  // with nothing left to release.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the OpenAL context could not be created";
    return nullptr;
  }
  return std::make_unique<OpenALAudioDevice>(device, context);
}

}  // namespace Thornvale
