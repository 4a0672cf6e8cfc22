// SQLite storage for the key-value store: one table, one row per key, WAL journal.
#include <sqlite3.h>

#include "platform/prefs/prefs_backend.h"

namespace Thornvale {
namespace {

class SqlitePrefs final : public PrefsBackend {
 public:
  explicit SqlitePrefs(sqlite3* db) : m_Db(db) {}
  ~SqlitePrefs() override { sqlite3_close_v2(m_Db); }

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
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      std::string line = t ? reinterpret_cast<const char*>(t) : "";
      if (rows++ == 0 && line == "ok") continue;
      if (problems.size() < 200) problems += (problems.empty() ? "" : "; ") + line;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(error);
    if (rows == 0) problems = "the integrity check gave no answer";
    if (problems.empty()) return true;
    error = "damaged: " + problems.substr(0, 200);
    return false;
  }

  bool LoadAll(std::map<std::string, PrefValue>& out, std::string& error) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_Db, "SELECT key, type, int_value, real_value, text_value FROM prefs;", -1, &st,
                           nullptr) != SQLITE_OK)
      return Fail(error);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(st, 0);
      if (!key) continue;
      std::string k(reinterpret_cast<const char*>(key));
      switch (sqlite3_column_int(st, 1)) {
        case 0: out[k] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
        case 1: out[k] = static_cast<float>(sqlite3_column_double(st, 3)); break;
        case 2: {
          const unsigned char* t = sqlite3_column_text(st, 4);
          int n = sqlite3_column_bytes(st, 4);
          out[k] = t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
          break;
        }
        default: break;  // unknown types from a newer version are left alone
      }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(error);
    return true;
  }

  bool Commit(const PrefsChanges& changes, std::string& error) override {
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    bool ok = true;
    if (changes.deleteAll) ok = Exec("DELETE FROM prefs;", error);
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* put = nullptr;
    ok = ok && sqlite3_prepare_v2(m_Db, "DELETE FROM prefs WHERE key = ?1;", -1, &del, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(m_Db,
                                  "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, text_value) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5);",
                                  -1, &put, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < changes.deleted.size(); ++i) {
      const std::string& k = changes.deleted[i];
      sqlite3_bind_text(del, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
      ok = sqlite3_step(del) == SQLITE_DONE;
      sqlite3_reset(del);
    }
    for (auto it = changes.written.begin(); ok && it != changes.written.end(); ++it) {
      sqlite3_bind_text(put, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(put, 2, static_cast<int>(it->second.index()));
      sqlite3_bind_null(put, 3);
      sqlite3_bind_null(put, 4);
      sqlite3_bind_null(put, 5);
      if (auto* i = std::get_if<int>(&it->second)) sqlite3_bind_int64(put, 3, *i);
      if (auto* f = std::get_if<float>(&it->second)) sqlite3_bind_double(put, 4, *f);
      if (auto* s = std::get_if<std::string>(&it->second))
        sqlite3_bind_text(put, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      ok = sqlite3_step(put) == SQLITE_DONE;
      sqlite3_reset(put);
    }
    if (!ok) Fail(error);
    sqlite3_finalize(del);
    sqlite3_finalize(put);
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

}  // namespace Thornvale
