// Ogg Vorbis decoding with stb_vorbis (its implementation is compiled in this file only).
#include <climits>
#include <cstdlib>

#include "platform/audio/audio_decoders.h"

#include <stb_vorbis.h>

namespace Thornvale::AudioDecoders {

// On failure only error is written, and out keeps its old contents.
bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, Pcm16& out, std::string& error) {
  // stb_vorbis takes the length as an int, so a longer stream is refused before the cast could
  // wrap.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "empty or oversized Ogg Vorbis stream";
    return false;
  }
  int channels = 0, rate = 0;
  short* samples = nullptr;
  int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &samples);
  if (frames < 0 || !samples) {
    std::free(samples);
    error = "not a valid Ogg Vorbis stream";
    return false;
  }
  out.channels = channels;
  out.frequency = rate;
  // frames counts samples per channel: 1000 stereo frames copy 2000 interleaved values before the
  // decoder's buffer is freed.
  out.samples.assign(samples, samples + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  std::free(samples);
  return true;
}

}  // namespace Thornvale::AudioDecoders
