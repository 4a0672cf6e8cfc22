#pragma once
// A sound held in memory as 16-bit PCM, from a WAV or Ogg Vorbis file or made by code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Thornvale {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  // Interleaved samples in -1..1 (values outside are clipped). Channels must be 1 or 2 and the
  // frequency positive; otherwise the error is logged and the result is null.
  static AudioClipRef Create(std::string name, std::span<const float> samples, int channels, int frequency);
  static AudioClipRef CreatePcm16(std::string name, std::vector<std::int16_t> samples, int channels, int frequency);
  // A clip of `values` 16-bit samples (frames times channels) that `load` gives only when they are
  // first asked for: a start names every sound the game makes, and plays few of them at once. A
  // load that gives another count is cut or padded with silence to `values`.
  static AudioClipRef CreateDeferred(std::string name, std::size_t values, int channels, int frequency,
                                     std::function<std::vector<std::int16_t>()> load);
  // By extension (.wav or .ogg). A missing, unreadable or malformed file logs an error and gives null.
  static AudioClipRef Load(const std::string& path);
  static AudioClipRef LoadWav(const std::string& path);
  static AudioClipRef LoadOgg(const std::string& path);
  // The same from bytes already in memory; `name` names the clip in logs.
  static AudioClipRef DecodeWav(std::string name, std::span<const std::uint8_t> bytes);
  static AudioClipRef DecodeOgg(std::string name, std::span<const std::uint8_t> bytes);

  const std::string& name() const { return m_Name; }
  int channels() const { return m_Channels; }
  int frequency() const { return m_Frequency; }
  // Sample frames (one value per channel each).
  int samples() const { return static_cast<int>(m_Values / static_cast<size_t>(m_Channels)); }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(m_Frequency); }
  // The samples (a deferred clip loads them now, once).
  const std::vector<std::int16_t>& data() const;
  std::uint64_t id() const { return m_Id; }

 private:
  AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency);

  std::string m_Name;
  mutable std::vector<std::int16_t> m_Data;
  std::size_t m_Values;
  mutable std::function<std::vector<std::int16_t>()> m_Load;
  mutable std::once_flag m_Loaded;
  int m_Channels;
  int m_Frequency;
  std::uint64_t m_Id;
};

}  // namespace Thornvale
