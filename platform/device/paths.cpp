#include "platform/device/paths.h"

#include <cstdlib>
#include <filesystem>

namespace Thornvale {

std::string Paths::UserDataDir() {
  if (!s_UserDataDir.empty()) return s_UserDataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/thornvale";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/thornvale";
  return "./thornvale-data";
}

void Paths::SetUserDataDir(std::string dir) { s_UserDataDir = std::move(dir); }

std::string Paths::AssetsDir() {
  if (!s_AssetsDir.empty()) return s_AssetsDir;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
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
