#pragma once
// Compressed formats decoded by libraries behind the backends.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Thornvale::AudioDecoders {

struct Pcm16 {
  std::vector<std::int16_t> samples;  // interleaved
  int channels = 0;
  int frequency = 0;
};

// Ogg Vorbis to 16-bit PCM. False (and `error` set) when the stream cannot be decoded.
bool DecodeOggVorbis(std::span<const std::uint8_t> bytes, Pcm16& out, std::string& error);

}  // namespace Thornvale::AudioDecoders
