// Any bytes as the saved store (prefs.db): opening it either loads it or reports it damaged,
// moves it aside and starts fresh; reading, writing and saving afterwards never crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

using namespace Thornvale;
namespace fs = std::filesystem;

namespace {
fs::path& Folder() {
  static fs::path folder;
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log::SetTerminalEnabled(false);
  // Memory-backed when the machine has it: every open syncs the journal.
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  Folder() = base / ("thornvale-fuzz-store-" + std::to_string(::getpid()));
  fs::create_directories(Folder());
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove(entry.path(), ec);
  const std::string path = (Folder() / "prefs.db").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Prefs::Open(path);
  (void)Prefs::GetString("EnvanterEsyalar_0");
  (void)Prefs::GetInt("EnvanterEsyalarAmount_0");
  (void)Prefs::GetFloat("PlayerX");
  Prefs::SetInt("Saved", 1);
  Prefs::SetString("HotbarEsyalar_0", "Wood");
  Prefs::DeleteKey("PlayerY");
  (void)Prefs::Save();
  Prefs::Close();
  return 0;
}
