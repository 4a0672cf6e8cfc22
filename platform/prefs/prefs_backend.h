#pragma once
// Storage behind Prefs. Implemented in platform/backends.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Thornvale {

using PrefValue = std::variant<int, float, std::string>;

struct PrefsChanges {
  bool deleteAll = false;  // applied first
  std::vector<std::string> deleted;
  std::map<std::string, PrefValue> written;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  virtual bool LoadAll(std::map<std::string, PrefValue>& out, std::string& error) = 0;
  // All or nothing.
  virtual bool Commit(const PrefsChanges& changes, std::string& error) = 0;
};

enum class PrefsOpenResult { Ok, Damaged, Failed };

// Opens the SQLite store at `path` (":memory:" for a store that lives only in this process).
std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path, std::string& error);

// Opens the store read-only and steps through every row without keeping anything: the floor a
// load is measured against. The number of rows, or -1 when the file cannot be read.
long ReadSqliteRowsRaw(const std::string& path);

}  // namespace Thornvale
