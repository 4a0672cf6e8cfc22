/*
 * Works out where saved data and shipped assets live, creates private folders and shortens home
 * paths in text. An explicitly set folder wins over the environment and the search. Nothing found
 * is cached, so each call without an override looks again.
 */
#include "platform/device/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace Thornvale {

std::string Paths::UserDataDir() {
  if (!s_UserDataDir.empty()) return s_UserDataDir;
  // A variable that is set but empty counts as unset, so the result never becomes "/thornvale" by
  // accident.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/thornvale";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/thornvale";
  return "./thornvale-data";
}

bool Paths::CreatePrivateDirectories(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(dir);
  if (fs::is_directory(target, ec)) return true;
  fs::path built;
  // For "/a/b" the loop visits "/", "/a" and "/a/b", creating just the missing ones.
  for (const fs::path& part : target) {
    built /= part;
    if (built == built.root_path() || fs::is_directory(built, ec)) continue;
    // EEXIST is tolerated because another process may create the folder between the check and
    // mkdir. If a plain file has the name, the final is_directory check returns false.
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(target, ec);
}

std::string Paths::Abbreviated(std::string_view text) {
  const char* home = std::getenv("HOME");
  std::string_view h = home ? home : "";
  while (h.size() > 1 && h.back() == '/') h.remove_suffix(1);
  std::string out(text);
  if (h.size() <= 1) return out;  // "/" or unset: nothing to hide
  // The search resumes one past the match, so the inserted "~" is not scanned again.
  for (size_t at = out.find(h); at != std::string::npos; at = out.find(h, at + 1)) {
    // Only the whole folder: "/home/ann" must not turn "/home/anna" into "~a".
    const size_t after = at + h.size();
    if (after < out.size() && out[after] != '/') continue;
    out.replace(at, h.size(), "~");
  }
  return out;
}

void Paths::SetUserDataDir(std::string dir) { s_UserDataDir = std::move(dir); }

std::string Paths::AssetsDir() {
  if (!s_AssetsDir.empty()) return s_AssetsDir;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/t/bin/game this tries /opt/t/bin, /opt/t and /opt; the root itself is not tried.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (fs::exists(dir / "assets" / "data", ec)) return (dir / "assets").string();
  }
#ifdef THORNVALE_SOURCE_DIR
  return std::string(THORNVALE_SOURCE_DIR) + "/assets";
#else
  return "assets";
#endif
}

void Paths::SetAssetsDir(std::string dir) { s_AssetsDir = std::move(dir); }

}  // namespace Thornvale
