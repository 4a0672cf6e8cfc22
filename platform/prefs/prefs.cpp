#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_backend.h"

namespace Thornvale {
namespace {

struct PrefsState {
  std::unique_ptr<PrefsBackend> backend;
  std::string path;
  std::map<std::string, PrefValue> values;
  PrefsChanges pending;
  bool dirty = false;
  std::string damageNotice;  // for the player: the store was set aside at open
};

PrefsState& S() {
  static PrefsState s;
  return s;
}

// Moves a damaged store (and its journal files) out of the way, keeping it for inspection.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".damaged-" + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::rename(path + suffix, target + suffix, ec);
      ec.clear();
    }
    return target;
  }
  return {};
}

// SQLite creates its journal files with the store's own mode, so a store made 0600 here keeps
// every file of the save readable by the user only.
void CreatePrivately(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

bool TryOpen(const std::string& path, std::string& error) {
  PrefsState& s = S();
  CreatePrivately(path);
  s.backend = OpenSqlitePrefs(path, error);
  if (!s.backend) return false;
  s.values.clear();
  if (!s.backend->LoadAll(s.values, error)) {
    s.backend.reset();
    return false;
  }
  return true;
}

void Write(const std::string& key, PrefValue v) {
  PrefsState& s = S();
  // Writing what the key already holds changes nothing, so the next save need not carry it.
  if (auto it = s.values.find(key); it != s.values.end() && it->second == v) return;
  s.values[key] = v;
  std::erase(s.pending.deleted, key);
  s.pending.written[key] = std::move(v);
  s.dirty = true;
}

template <class T>
T Read(const std::string& key, T def) {
  PrefsState& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  PrefsState& s = S();
  s = PrefsState{};
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) Paths::CreatePrivateDirectories(parent.string());

  std::string error;
  if (TryOpen(path, error)) {
    s.path = path;
    return true;
  }
  std::string aside = MoveAside(path);
  Log::Error("The saved data at '" + path + "' could not be read (" + error + "). " +
             (aside.empty() ? std::string("It could not be moved aside.")
                            : "It was moved to '" + aside + "'.") +
             " Starting with default settings.");
  s.damageNotice = aside.empty() ? "The saved game could not be read; a new game has started."
                                  : "The saved game could not be read; it was kept as '" +
                                        std::filesystem::path(aside).filename().string() + "' and a new game has started.";
  if (!aside.empty() && TryOpen(path, error)) {
    s.path = path;
    return true;
  }
  Log::Error("A new save file could not be created at '" + path + "' (" + error +
             "). Progress will not be kept after quitting.");
  OpenInMemory();
  return false;
}

const std::string& Prefs::DamageNotice() { return S().damageNotice; }

void Prefs::OpenInMemory() {
  PrefsState& s = S();
  s = PrefsState{};
  std::string error;
  s.backend = OpenSqlitePrefs(":memory:", error);
  s.path = ":memory:";
}

void Prefs::Close() { S() = PrefsState{}; }
bool Prefs::IsOpen() { return static_cast<bool>(S().backend); }
const std::string& Prefs::path() { return S().path; }

int Prefs::GetInt(const std::string& key, int def) { return Read<int>(key, def); }
float Prefs::GetFloat(const std::string& key, float def) { return Read<float>(key, def); }
std::string Prefs::GetString(const std::string& key, const std::string& def) { return Read<std::string>(key, def); }
void Prefs::SetInt(const std::string& key, int value) { Write(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Write(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }
bool Prefs::HasKey(const std::string& key) { return S().values.count(key) > 0; }
int Prefs::KeyCount() { return static_cast<int>(S().values.size()); }

void Prefs::DeleteKey(const std::string& key) {
  PrefsState& s = S();
  if (!s.values.erase(key) && !s.pending.written.count(key)) return;
  s.pending.written.erase(key);
  s.pending.deleted.push_back(key);
  s.dirty = true;
}

void Prefs::DeleteAll() {
  PrefsState& s = S();
  s.values.clear();
  s.pending = PrefsChanges{};
  s.pending.deleteAll = true;
  s.dirty = true;
}

bool Prefs::Save() {
  PrefsState& s = S();
  if (!s.dirty) return true;
  if (!s.backend) {
    Log::Error("The key-value store is not open; changes were not saved.");
    return false;
  }
  std::string error;
  if (!s.backend->Commit(s.pending, error)) {
    Log::Error("Saving failed (" + error + "); the changes are kept and will be saved with the next save.");
    return false;
  }
  s.pending = PrefsChanges{};
  s.dirty = false;
  return true;
}

bool Prefs::HasUnsavedChanges() { return S().dirty; }

}  // namespace Thornvale
