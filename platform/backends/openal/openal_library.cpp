// OpenAL Soft is loaded when a sound device is first opened, not when the process starts: a
// headless run plays into a silent mixer and never calls it, and mapping the library and its own
// dependencies is a couple of milliseconds of every start. Each function the backend uses is
// defined here and forwards to the library's own, found once by name; one not in the list fails
// to link ("undefined reference to al..."): add it with its declaration's types.
#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/backends/late_library.h"

#define THORNVALE_AL_CALLS(X)                                                                                 \
  X(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),       \
    (buffer, format, data, size, freq))                                                                       \
  X(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))                                  \
  X(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))                                  \
  X(void, alDistanceModel, (ALenum distanceModel), (distanceModel))                                           \
  X(void, alGenBuffers, (ALsizei n, ALuint * buffers), (n, buffers))                                          \
  X(void, alGenSources, (ALsizei n, ALuint * sources), (n, sources))                                          \
  X(ALenum, alGetError, (void), ())                                                                           \
  X(void, alListener3f, (ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),                       \
    (param, value1, value2, value3))                                                                          \
  X(void, alListenerf, (ALenum param, ALfloat value), (param, value))                                         \
  X(void, alListenerfv, (ALenum param, const ALfloat* values), (param, values))                               \
  X(void, alSource3f, (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3),          \
    (source, param, value1, value2, value3))                                                                  \
  X(void, alSourcePause, (ALuint source), (source))                                                           \
  X(void, alSourcePlay, (ALuint source), (source))                                                            \
  X(void, alSourceStop, (ALuint source), (source))                                                            \
  X(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))                    \
  X(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))                      \
  X(ALCboolean, alcCloseDevice, (ALCdevice * device), (device))                                               \
  X(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist), (device, attrlist))           \
  X(void, alcDestroyContext, (ALCcontext * context), (context))                                               \
  X(const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param), (device, param))                       \
  X(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context))                                     \
  X(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename))

namespace {

// The soname the development package links against.
constexpr const char* kLibrary = "libopenal.so.1";

struct Api {
#define THORNVALE_AL_FIELD(ret, name, params, args) ret(*name) params = nullptr;
  THORNVALE_AL_CALLS(THORNVALE_AL_FIELD)
#undef THORNVALE_AL_FIELD
};

const Api& Al() {
  static const Api api = [] {
    Api a;
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      // The audio system then stays silent and says that no device could be opened.
      const char* why = ::dlerror();
      std::fprintf(stderr, "thornvale: %s could not be loaded: %s\n", kLibrary, why ? why : "no reason given");
      return a;
    }
#define THORNVALE_AL_FIND(ret, name, params, args) a.name = reinterpret_cast<decltype(a.name)>(::dlsym(library, #name));
    THORNVALE_AL_CALLS(THORNVALE_AL_FIND)
#undef THORNVALE_AL_FIND
    return a;
  }();
  return api;
}

}  // namespace

extern "C" {

// Without the library no device opens (alcOpenDevice answers null), so nothing past it is called.
#define THORNVALE_AL_FORWARD(ret, name, params, args) \
  ret name params { return Thornvale::LateLibrary::Call(Al().name THORNVALE_LATE_COMMA_ARGS args); }
THORNVALE_AL_CALLS(THORNVALE_AL_FORWARD)
#undef THORNVALE_AL_FORWARD

}  // extern "C"
