#pragma once
#include <string>

namespace Thornvale {

// Where the game keeps what it saves: $XDG_DATA_HOME/thornvale, else ~/.local/share/thornvale,
// unless overridden (the --data-dir option).
class Paths {
 public:
  static std::string UserDataDir();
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
