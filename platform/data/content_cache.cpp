#include "platform/data/content_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/device/paths.h"
#include "platform/log/log.h"

namespace Thornvale::ContentCache {
namespace {

// The last character is the layout's version: entries of another (an older checksum) are misses.
constexpr char kMagic[8] = {'T', 'V', 'C', 'A', 'C', 'H', 'E', '2'};
// Nothing the game makes comes near this; a header claiming more is damage.
constexpr std::uint64_t kMaxBytes = 256ull << 20;

struct Header {
  char magic[8];
  std::uint64_t key;
  std::uint64_t size;
  std::uint64_t checksum;
};

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

Stats& MutableStats() {
  static Stats s;
  return s;
}

std::string EntryPath(std::string_view kind, std::uint64_t key) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  // Kinds are the game's own short names; anything else is refused rather than made a path.
  for (char c : kind)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return {};
  if (kind.empty()) return {};
  return Folder() + "/" + std::string(kind) + "-" + hex + ".bin";
}

bool ReadAll(int fd, void* out, size_t n) {
  auto* p = static_cast<std::uint8_t*>(out);
  while (n > 0) {
    ssize_t got = ::read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const std::uint8_t*>(data);
  while (n > 0) {
    ssize_t put = ::write(fd, p, n);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// Damage check of an entry's bytes: thirty-two at a time in four independent lanes, since entries
// run to megabytes and a single chain of multiplies waits on itself for every word.
std::uint64_t Checksum(std::span<const std::uint8_t> d) {
  constexpr std::uint64_t kMul = 0xff51afd7ed558ccdull;
  std::uint64_t lane[4] = {0x9e3779b97f4a7c15ull ^ d.size(), 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                           0x27d4eb2f165667c5ull};
  size_t i = 0;
  for (; i + 32 <= d.size(); i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, d.data() + i, 32);
    for (int k = 0; k < 4; ++k) {
      lane[k] = (lane[k] ^ w[k]) * kMul;
      lane[k] ^= lane[k] >> 32;
    }
  }
  std::uint64_t h = lane[0];
  for (int k = 1; k < 4; ++k) h = ((h ^ lane[k]) * kMul) ^ (h >> 29);
  for (; i < d.size(); ++i) h = (h ^ d[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

std::uint64_t Hash(std::span<const std::uint8_t> data, std::uint64_t h) {
  for (std::uint8_t b : data) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::uint64_t Hash(std::string_view data, std::uint64_t seed) {
  return Hash(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), seed);
}

std::string Folder() {
  if (!FolderOverride().empty()) return FolderOverride();
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/thornvale";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/thornvale";
  return "./thornvale-cache";
}

void SetFolder(std::string folder) { FolderOverride() = std::move(folder); }

const Stats& stats() { return MutableStats(); }

namespace {

// Opens the entry and checks its header against the file's length; the descriptor is left just
// past the header. -1 when it is missing or damaged (then logged and counted as a miss).
int OpenEntry(std::string_view kind, std::uint64_t key, Header& h) {
  const std::string path = EntryPath(kind, key);
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ++MutableStats().misses;
    return -1;
  }
  bool ok = ReadAll(fd, &h, sizeof h) && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key &&
            h.size <= kMaxBytes;
  if (ok) {
    // The file must hold exactly what the header says: no less (cut short), no more.
    off_t end = ::lseek(fd, 0, SEEK_END);
    ok = end == static_cast<off_t>(sizeof h + h.size) && ::lseek(fd, sizeof h, SEEK_SET) == static_cast<off_t>(sizeof h);
  }
  if (!ok) {
    ::close(fd);
    Log::Debug("The cached " + std::string(kind) + " at '" + Paths::Abbreviated(path) + "' is damaged or stale; it is made again");
    ++MutableStats().misses;
    return -1;
  }
  return fd;
}

// Reads the entry's bytes into `out` (exactly its size) and checks them.
bool ReadBody(std::string_view kind, std::uint64_t key, int fd, const Header& h, std::span<std::uint8_t> out) {
  const bool ok = ReadAll(fd, out.data(), out.size()) && Checksum(out) == h.checksum;
  ::close(fd);
  if (!ok) {
    Log::Debug("The cached " + std::string(kind) + " at '" + Paths::Abbreviated(EntryPath(kind, key)) +
               "' is damaged or stale; it is made again");
    ++MutableStats().misses;
    return false;
  }
  ++MutableStats().hits;
  return true;
}

}  // namespace

bool Load(std::string_view kind, std::uint64_t key, std::vector<std::uint8_t>& out) {
  Header h{};
  const int fd = OpenEntry(kind, key, h);
  if (fd < 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(h.size));
  if (!ReadBody(kind, key, fd, h, out)) {
    out.clear();
    return false;
  }
  return true;
}

bool Load(std::string_view kind, std::uint64_t key, std::span<std::uint8_t> out) {
  Header h{};
  const int fd = OpenEntry(kind, key, h);
  if (fd < 0) return false;
  if (h.size != out.size()) {
    ::close(fd);
    ++MutableStats().misses;
    return false;
  }
  return ReadBody(kind, key, fd, h, out);
}

bool Load(std::string_view kind, std::uint64_t key, Bytes& out) {
  out = Bytes();
  Header h{};
  const int fd = OpenEntry(kind, key, h);
  if (fd < 0) return false;
  auto data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<size_t>(h.size));
  if (!ReadBody(kind, key, fd, h, std::span(data.get(), static_cast<size_t>(h.size)))) return false;
  out.m_Data = std::move(data);
  out.m_Size = static_cast<size_t>(h.size);
  return true;
}

bool Peek(std::string_view kind, std::uint64_t key, std::uint64_t& size) {
  const std::string path = EntryPath(kind, key);
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Header h{};
  bool ok = ReadAll(fd, &h, sizeof h) && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key &&
            h.size <= kMaxBytes && ::lseek(fd, 0, SEEK_END) == static_cast<off_t>(sizeof h + h.size);
  ::close(fd);
  if (ok) size = h.size;
  return ok;
}

bool Store(std::string_view kind, std::uint64_t key, std::span<const std::uint8_t> data) {
  const std::string path = EntryPath(kind, key);
  if (path.empty() || data.size() > kMaxBytes || !Paths::CreatePrivateDirectories(Folder())) return false;
  const std::string temp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Log::Debug("The content cache at '" + Paths::Abbreviated(Folder()) + "' cannot be written; content is made every run");
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.size = data.size();
  h.checksum = Checksum(data);
  bool ok = WriteAll(fd, &h, sizeof h) && WriteAll(fd, data.data(), data.size());
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  ++MutableStats().stores;
  return true;
}

}  // namespace Thornvale::ContentCache
