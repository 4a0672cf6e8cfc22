#pragma once
// Storage behind Prefs. Implemented in platform/backends.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Thornvale {

using PrefValue = std::variant<int, float, std::string>;

// A row's fingerprint: its key, its type and its value as a load reads it (for types 0, 1 and 2,
// the value of the integer, real or text column, a NULL reading as 0 or ""; for a type this version
// does not know, all three columns as stored). The store
// keeps the number of its rows and the sum of their digests beside them, so a load, which reads
// every row anyway, tells a value changed on the disk, a row lost or a row added from the saved
// state, and a save brings the sum up to date from the rows it writes alone.
struct PrefsColumn {
  enum Kind : std::uint8_t { Null, Integer, Real, Text, Blob } kind = Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view bytes;
};
std::uint64_t PrefsRowDigest(std::string_view key, std::int64_t type, std::span<const PrefsColumn> values);
// The digest of the row the store writes for `value`, and of the row a load reads `value` from.
std::uint64_t PrefsRowDigest(std::string_view key, const PrefValue& value);

// One key of a save.
struct PrefsRow {
  std::string_view key;
  const PrefValue* value = nullptr;  // null: the key is deleted
  std::uint64_t digest = 0;          // of the new row, when `value` is set
  bool changed = false;              // differs from the stored row
  bool stored = false;               // the store holds a row for the key now...
  std::uint64_t storedDigest = 0;    // ...with this digest
};

struct PrefsChanges {
  bool deleteAll = false;  // applied first
  // `rows` then holds every key, changed or not, in key order (bytewise), and the backend may
  // write the table anew instead of row by row. Otherwise it holds the changed keys only.
  bool complete = false;
  std::vector<PrefsRow> rows;
};

class PrefsLoadSink {
 public:
  virtual ~PrefsLoadSink() = default;
  virtual void Reserve(std::size_t rows) = 0;
  // In key order.
  virtual void Row(std::string_view key, PrefValue&& value, std::uint64_t digest) = 0;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Reads every row into `sink`; false (with the reason) when the store is damaged. Whatever was
  // handed to the sink is then not to be used.
  virtual bool LoadAll(PrefsLoadSink& sink, std::string& error) = 0;
  // All or nothing.
  virtual bool Commit(const PrefsChanges& changes, std::string& error) = 0;
};

// Opens the SQLite store at `path` (":memory:" for a store that lives only in this process).
std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path, std::string& error);

// Opens the store read-only and steps through every row without keeping anything: the floor a
// load is measured against. The number of rows, or -1 when the file cannot be read.
long ReadSqliteRowsRaw(const std::string& path);

}  // namespace Thornvale
