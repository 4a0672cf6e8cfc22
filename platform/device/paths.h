#pragma once
#include <string>
#include <string_view>

namespace Thornvale {

// Where the game keeps what it saves: $XDG_DATA_HOME/thornvale, else ~/.local/share/thornvale,
// unless overridden (the --data-dir option).
class Paths {
 public:
  static std::string UserDataDir();
  // Creates `dir` and any missing parents readable by the user only (0700); folders that exist
  // are left as they are. False when `dir` is not a folder afterwards.
  static bool CreatePrivateDirectories(const std::string& dir);
  // The text with the user's home folder written as "~": logs are pasted into bug reports.
  static std::string Abbreviated(std::string_view text);
  static void SetUserDataDir(std::string dir);
  // The shipped read-only data (assets/): next to the binary, else the source tree.
  static std::string AssetsDir();
  static void SetAssetsDir(std::string dir);
  static std::string DataAsset(const std::string& fileName) { return AssetsDir() + "/data/" + fileName; }
  static std::string StreamingAsset(const std::string& fileName) {
    return AssetsDir() + "/StreamingAssets/" + fileName;
  }

 private:
  static inline std::string s_UserDataDir, s_AssetsDir;
};

}  // namespace Thornvale
