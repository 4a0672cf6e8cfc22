/*
 * Turns WAV bytes, Ogg Vorbis bytes, generated samples or a deferred loader into clips of
 * interleaved 16-bit samples. Load picks a format by extension, the file loaders read the whole
 * file, and the decoders work on bytes alone, so files and memory share one path. Each route
 * checks the channel count and frequency before it constructs a clip, because the clip's length
 * arithmetic divides by both. A refusal goes through Fail, which logs the reason and gives null.
 * Deferred clips run their loader on the first call of data().
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/audio/audio_decoders.h"
#include "platform/audio/audio_names.h"
#include "platform/log/log.h"
#include "platform/text/format.h"

namespace Thornvale {
namespace {

// Sounds are short effects and music tracks; anything larger is not a sound file of ours.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

// Atomic, so clips made on different threads still get different ids; counting starts at 1.
std::atomic<std::uint64_t> s_NextClipId{1};

// Opens at the end so that tellg gives the size, which is checked before any memory is taken. An
// empty file succeeds with no bytes and is left to the decoder to judge; a short read fails.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Little-endian whatever the host. The top byte is widened to unsigned first, since shifting a
// value of 128 or more by 24 would not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Scales by 32767 on both sides, so -1 gives -32767 and 0.5 (16383.5) rounds away from zero to
// 16384. NaN has to go first: clamp would let it through to lround.
std::int16_t FromFloat(float v) {
  if (!(v == v)) v = 0;  // NaN
  v = std::clamp(v, -1.f, 1.f);
  return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

AudioClipRef Fail(const std::string& name, std::string_view why) {
  Log::Error(Format("[AudioClip] - Cannot load '{0}': {1}", name, why));
  return nullptr;
}

bool ValidLayout(int channels, int frequency) {
  return (channels == 1 || channels == 2) && frequency > 0 && frequency <= 384000;
}

}  // namespace

// m_Values reads the size of m_Data, not of the moved-from argument; this relies on m_Data being
// declared before m_Values.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency)
    : m_Name(std::move(name)), m_Data(std::move(data)), m_Values(m_Data.size()), m_Channels(channels),
      m_Frequency(frequency), m_Id(s_NextClipId++) {
  // Its first start, whenever in play it comes, then finds the name kept for the log.
  AudioNames::Intern(m_Name);
}

AudioClipRef AudioClip::CreateDeferred(std::string name, std::size_t values, int channels, int frequency,
                                       std::function<std::vector<std::int16_t>()> load) {
  if (!ValidLayout(channels, frequency) || values % static_cast<size_t>(std::max(channels, 1)) != 0 || !load)
    return Fail(name, "expected 1 or 2 channels, a positive frequency, whole sample frames and a loader");
  auto* clip = new AudioClip(std::move(name), {}, channels, frequency);
  // The constructor counted an empty vector. Setting the promised count here lets samples() and
  // length() answer without running the loader.
  clip->m_Values = values;
  clip->m_Load = std::move(load);
  return AudioClipRef(clip);
}

const std::vector<std::int16_t>& AudioClip::data() const {
  // Threads that ask at the same time wait for one load. If the loader throws, the flag stays
  // unset and the next call tries again.
  std::call_once(m_Loaded, [this] {
    if (!m_Load) return;
    m_Data = m_Load();
    // Keeps the vector in step with samples(): with 1000 values promised and 900 loaded, 100 zeros
    // follow.
    m_Data.resize(m_Values);
    // Frees whatever the loader captured, which is not needed again.
    m_Load = nullptr;
  });
  return m_Data;
}

AudioClipRef AudioClip::Create(std::string name, std::span<const float> samples, int channels, int frequency) {
  if (!ValidLayout(channels, frequency) || samples.size() % static_cast<size_t>(std::max(channels, 1)) != 0)
    return Fail(name, "expected 1 or 2 channels, a positive frequency and whole sample frames");
  std::vector<std::int16_t> data(samples.size());
  std::transform(samples.begin(), samples.end(), data.begin(), FromFloat);
  return AudioClipRef(new AudioClip(std::move(name), std::move(data), channels, frequency));
}

AudioClipRef AudioClip::CreatePcm16(std::string name, std::vector<std::int16_t> samples, int channels,
                                    int frequency) {
  if (!ValidLayout(channels, frequency) || samples.size() % static_cast<size_t>(std::max(channels, 1)) != 0)
    return Fail(name, "expected 1 or 2 channels, a positive frequency and whole sample frames");
  return AudioClipRef(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClipRef AudioClip::Load(const std::string& path) {
  // Searches the whole path, so a file without an extension inside a dotted folder is refused as
  // an unknown format. Case does not matter: "Hit.WAV" loads as wav.
  auto dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "wav") return LoadWav(path);
  if (ext == "ogg") return LoadOgg(path);
  return Fail(path, "unknown sound format (expected .wav or .ogg)");
}

AudioClipRef AudioClip::LoadWav(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) return Fail(path, "the file is missing, unreadable or too large");
  return DecodeWav(path, bytes);
}

AudioClipRef AudioClip::LoadOgg(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) return Fail(path, "the file is missing, unreadable or too large");
  return DecodeOgg(path, bytes);
}

AudioClipRef AudioClip::DecodeOgg(std::string name, std::span<const std::uint8_t> bytes) {
  AudioDecoders::Pcm16 pcm;
  std::string error;
  if (!AudioDecoders::DecodeOggVorbis(bytes, pcm, error)) return Fail(name, error);
  // Checked before the clip is built, as the decoder reports its own channel count and rate.
  if (!ValidLayout(pcm.channels, pcm.frequency)) return Fail(name, "only mono and stereo sounds are supported");
  return AudioClipRef(new AudioClip(std::move(name), std::move(pcm.samples), pcm.channels, pcm.frequency));
}

// RIFF/WAVE with PCM 8, 16, 24 or 32-bit integers or 32-bit floats. Every chunk is checked
// against the bytes actually present before it is read.
AudioClipRef AudioClip::DecodeWav(std::string name, std::span<const std::uint8_t> bytes) {
  const size_t n = bytes.size();
  const std::uint8_t* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return Fail(name, "not a RIFF/WAVE file");

  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  size_t pos = 12;
  // Walks the chunks, each an id and a size of 4 bytes, then the body. The condition keeps the
  // header inside the buffer and the subtraction for `available` from wrapping. Unknown chunks are
  // skipped, and the format may come after the data.
  while (pos + 8 <= n) {
    std::uint32_t size = U32(b + pos + 4);
    const std::uint8_t* body = b + pos + 8;
    size_t available = n - (pos + 8);
    if (std::memcmp(b + pos, "fmt ", 4) == 0) {
      // The fields read below end at byte 16 of the body.
      if (size < 16 || size > available) return Fail(name, "truncated format chunk");
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      bits = U16(body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(body + 24);  // extensible: the sub-format tag
    } else if (std::memcmp(b + pos, "data", 4) == 0) {
      pcm = body;
      pcmBytes = std::min<size_t>(size, available);  // a writer that never patched the size
    }
    // Comes after the data branch, so a data chunk cut short still yields the bytes present.
    // Nothing can be found beyond a chunk that runs past the end.
    if (size > available) break;
    // Chunks are padded to an even size: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1u);
  }
  if (format == 0) return Fail(name, "no format chunk");
  if (!pcm) return Fail(name, "no data chunk");
  // The cap keeps the rate within int for the cast while leaving it far above the accepted limit,
  // so a huge rate is still refused.
  if (!ValidLayout(channels, static_cast<int>(std::min<std::uint32_t>(rate, 1u << 30))))
    return Fail(name, "only mono and stereo sounds with a valid sample rate are supported");
  const bool isFloat = format == 3 && bits == 32;
  // Also guarantees that `bits` is at least 8, so the division by `step` below is never by zero.
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !isFloat)
    return Fail(name, Format("unsupported sample encoding (format {0}, {1} bits)", format, bits));

  const size_t step = static_cast<size_t>(bits / 8);
  // Drops a trailing partial frame: 11 bytes of 16-bit stereo hold 5 values, of which 4 are kept.
  const size_t count = pcmBytes / step / static_cast<size_t>(channels) * static_cast<size_t>(channels);
  std::vector<std::int16_t> data(count);
  for (size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = pcm + i * step;
    std::int16_t v = 0;
    if (isFloat) {
      float f;
      // Copied rather than cast, because the sample may not be aligned for a float.
      std::memcpy(&f, s, 4);
      v = FromFloat(f);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      v = static_cast<std::int16_t>((static_cast<int>(s[0]) - 128) * 256);
    } else if (bits == 16) {
      v = static_cast<std::int16_t>(U16(s));
    } else {
      // For 24 bits this starts at byte 1, for 32 bits at byte 2. The lower bits are cut off, not
      // rounded.
      v = static_cast<std::int16_t>(U16(s + step - 2));  // the two most significant bytes
    }
    data[i] = v;
  }
  return AudioClipRef(new AudioClip(std::move(name), std::move(data), channels, static_cast<int>(rate)));
}

}  // namespace Thornvale
