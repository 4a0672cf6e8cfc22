#pragma once
// Content the game makes by code (sounds, item icons) kept between runs in the user's cache
// folder, so a start does not make it again. An entry is found by a key that hashes everything
// its maker reads; an entry that is missing, made for another key, cut short or damaged reads as
// absent and is made again. The cache is never needed: when it cannot be read or written the
// game makes its content every run, as it would without it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Thornvale::ContentCache {

// 64-bit FNV-1a, chained through `seed` to hash several parts into one key.
std::uint64_t Hash(std::string_view data, std::uint64_t seed = 0xcbf29ce484222325ull);
std::uint64_t Hash(std::span<const std::uint8_t> data, std::uint64_t seed = 0xcbf29ce484222325ull);

// $XDG_CACHE_HOME/thornvale, else ~/.cache/thornvale, unless set here (tests use their own).
std::string Folder();
void SetFolder(std::string folder);

// The bytes stored for (kind, key), or false when there are none that can be trusted.
bool Load(std::string_view kind, std::uint64_t key, std::vector<std::uint8_t>& out);
// The same into memory the caller has (a texture's pixels), with no buffer of its own between:
// true only when the entry holds exactly out.size() bytes; on false `out` may be overwritten.
bool Load(std::string_view kind, std::uint64_t key, std::span<std::uint8_t> out);
// An entry's bytes in memory that was not cleared before they were read into it: entries run to
// megabytes, and zeroing a buffer only to overwrite it doubled the cost of reading one.
class Bytes {
 public:
  std::span<const std::uint8_t> span() const { return {m_Data.get(), m_Size}; }
  std::span<std::uint8_t> span() { return {m_Data.get(), m_Size}; }
  std::size_t size() const { return m_Size; }
  bool empty() const { return m_Size == 0; }

 private:
  friend bool Load(std::string_view kind, std::uint64_t key, Bytes& out);
  std::unique_ptr<std::uint8_t[]> m_Data;
  std::size_t m_Size = 0;
};
bool Load(std::string_view kind, std::uint64_t key, Bytes& out);
// Whether an entry for (kind, key) is there with its header whole and the file's length right,
// and how many bytes it holds, without reading them (Load still checks them when they are read).
bool Peek(std::string_view kind, std::uint64_t key, std::uint64_t& size);
// Stores the bytes for (kind, key), replacing what was there in one step (a crash leaves the old
// entry or the new one). False when the cache could not be written.
bool Store(std::string_view kind, std::uint64_t key, std::span<const std::uint8_t> data);

// Entries kept this run: loads that hit and misses, for start-up reports and tests.
struct Stats {
  int hits = 0, misses = 0, stores = 0;
};
const Stats& stats();

}  // namespace Thornvale::ContentCache
