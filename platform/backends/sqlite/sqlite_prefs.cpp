// SQLite storage for the key-value store: one table, one row per key, WAL journal.
#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/prefs/prefs_backend.h"

namespace Thornvale {
namespace {

class SqlitePrefs final : public PrefsBackend {
 public:
  explicit SqlitePrefs(sqlite3* db) : m_Db(db) {}
  ~SqlitePrefs() override {
    sqlite3_finalize(m_Delete);
    sqlite3_finalize(m_Put);
    sqlite3_close_v2(m_Db);
  }

  bool Init(std::string& error) {
    // Reading the schema first makes a file that is not a database fail here, not later.
    return Exec("PRAGMA journal_mode=WAL;", error) && Exec("PRAGMA synchronous=FULL;", error) &&
           Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                "int_value INTEGER, real_value REAL, text_value TEXT) WITHOUT ROWID;",
                error) &&
           QuickCheck(error);
  }

  // The check answers with rows: a single "ok", or one line per problem found. A store that
  // answers anything else is damaged, even when every statement succeeded.
  bool QuickCheck(std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_Db, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) return Fail(error);
    std::string problems;
    int rows = 0, rc;
    bool healthy = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      std::string line = t ? reinterpret_cast<const char*>(t) : "";
      if (rows++ == 0 && line == "ok") {
        healthy = true;
        continue;
      }
      healthy = false;
      // One log line: the answer's own line breaks and its "*** in database main ***" heading go.
      for (char& c : line)
        if (c == '\n' || c == '\r') c = ';';
      if (line.rfind("*** in database main ***", 0) == 0) line.erase(0, std::min(line.size(), std::size_t{25}));
      while (!line.empty() && (line.front() == ';' || line.front() == ' ')) line.erase(0, 1);
      if (!line.empty() && problems.size() < 200) problems += (problems.empty() ? "" : "; ") + line;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(error);
    if (healthy) return true;
    if (rows == 0) problems = "the integrity check gave no answer";
    if (problems.empty()) problems = "the integrity check found problems";
    error = "damaged: " + problems.substr(0, 200);
    return false;
  }

  bool LoadAll(std::map<std::string, PrefValue>& out, std::string& error) override {
    sqlite3_stmt* st = nullptr;
    // In key order (the table's own order), so every row goes in at the end of the map.
    if (sqlite3_prepare_v2(m_Db, "SELECT key, type, int_value, real_value, text_value FROM prefs ORDER BY key;", -1,
                           &st, nullptr) != SQLITE_OK)
      return Fail(error);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(st, 0);
      if (!key) continue;
      std::string_view k(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      PrefValue v;
      switch (sqlite3_column_int(st, 1)) {
        case 0: v = static_cast<int>(sqlite3_column_int64(st, 2)); break;
        case 1: v = static_cast<float>(sqlite3_column_double(st, 3)); break;
        case 2: {
          const unsigned char* t = sqlite3_column_text(st, 4);
          int n = sqlite3_column_bytes(st, 4);
          v = t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
          break;
        }
        default: continue;  // unknown types from a newer version are left alone
      }
      auto hint = out.end();
      if (!out.empty() && std::prev(hint)->first >= k) hint = out.lower_bound(std::string(k));
      if (hint != out.end() && hint->first == k)
        hint->second = std::move(v);
      else
        out.emplace_hint(hint, std::string(k), std::move(v));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(error);
    return true;
  }

  bool Commit(const PrefsChanges& changes, std::string& error) override {
    // Prepared once and kept: a save binds and steps, it does not parse SQL again.
    if (!m_Delete && sqlite3_prepare_v3(m_Db, "DELETE FROM prefs WHERE key = ?1;", -1, SQLITE_PREPARE_PERSISTENT,
                                        &m_Delete, nullptr) != SQLITE_OK)
      return Fail(error);
    if (!m_Put && sqlite3_prepare_v3(m_Db,
                                     "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, text_value) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5);",
                                     -1, SQLITE_PREPARE_PERSISTENT, &m_Put, nullptr) != SQLITE_OK)
      return Fail(error);
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    bool ok = true;
    if (changes.deleteAll) ok = Exec("DELETE FROM prefs;", error);
    sqlite3_stmt* del = m_Delete;
    sqlite3_stmt* put = m_Put;
    for (size_t i = 0; ok && i < changes.deleted.size(); ++i) {
      const std::string& k = changes.deleted[i];
      sqlite3_bind_text(del, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      ok = sqlite3_step(del) == SQLITE_DONE;
      sqlite3_reset(del);
    }
    for (auto it = changes.written.begin(); ok && it != changes.written.end(); ++it) {
      sqlite3_bind_text(put, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
      sqlite3_bind_int(put, 2, static_cast<int>(it->second.index()));
      sqlite3_bind_null(put, 3);
      sqlite3_bind_null(put, 4);
      sqlite3_bind_null(put, 5);
      if (auto* i = std::get_if<int>(&it->second)) sqlite3_bind_int64(put, 3, *i);
      if (auto* f = std::get_if<float>(&it->second)) sqlite3_bind_double(put, 4, *f);
      if (auto* s = std::get_if<std::string>(&it->second))
        sqlite3_bind_text(put, 5, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      ok = sqlite3_step(put) == SQLITE_DONE;
      sqlite3_reset(put);
    }
    if (!ok && error.empty()) Fail(error);
    // Bound texts point into `changes`; nothing may read them after this call.
    sqlite3_clear_bindings(del);
    sqlite3_clear_bindings(put);
    if (!ok) {
      std::string ignored;
      Exec("ROLLBACK;", ignored);
      return false;
    }
    return Exec("COMMIT;", error);
  }

 private:
  bool Exec(const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : sqlite3_errmsg(m_Db);
    sqlite3_free(msg);
    return false;
  }
  bool Fail(std::string& error) {
    error = sqlite3_errmsg(m_Db);
    return false;
  }

  sqlite3* m_Db;
  sqlite3_stmt* m_Delete = nullptr;
  sqlite3_stmt* m_Put = nullptr;
};

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  auto store = std::make_unique<SqlitePrefs>(db);
  if (!store->Init(error)) return nullptr;
  return store;
}

long ReadSqliteRowsRaw(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return -1;
  }
  sqlite3_stmt* st = nullptr;
  long rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT key, type, int_value, real_value, text_value FROM prefs;", -1, &st, nullptr) ==
      SQLITE_OK) {
    rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Touch what a load reads, as a load would.
      bytes += static_cast<size_t>(sqlite3_column_bytes(st, 0)) + static_cast<size_t>(sqlite3_column_bytes(st, 4));
      bytes += static_cast<size_t>(sqlite3_column_int64(st, 2)) & 1u;
      ++rows;
    }
    if (bytes == 0 && rows > 0) rows = -rows;  // never: keys are not empty
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return rows;
}

}  // namespace Thornvale
