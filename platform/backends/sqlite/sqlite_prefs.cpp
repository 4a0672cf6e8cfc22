// SQLite storage for the key-value store: one table, one row per key, WAL journal.
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs_backend.h"

namespace Thornvale {
namespace {

constexpr int kBatch = 64;  // rows per insert statement: fewer statements, one cursor for many rows

// An empty view may have no bytes at all, which SQLite would bind as NULL instead of "".
void BindKey(sqlite3_stmt* st, int i, std::string_view key) {
  sqlite3_bind_text(st, i, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
}

// Binds one row as parameters `base`+1 ... `base`+5 of an insert.
void BindRow(sqlite3_stmt* st, int base, const PrefsRow& row) {
  const PrefValue& v = *row.value;
  BindKey(st, base + 1, row.key);
  sqlite3_bind_int(st, base + 2, static_cast<int>(v.index()));
  sqlite3_bind_null(st, base + 3);
  sqlite3_bind_null(st, base + 4);
  sqlite3_bind_null(st, base + 5);
  if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, base + 3, *i);
  if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, base + 4, *f);
  if (auto* t = std::get_if<std::string>(&v))
    sqlite3_bind_text(st, base + 5, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
}

PrefsColumn ReadColumn(sqlite3_stmt* st, int i) {
  PrefsColumn c;
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      c.kind = PrefsColumn::Integer;
      c.integer = sqlite3_column_int64(st, i);
      break;
    case SQLITE_FLOAT:
      c.kind = PrefsColumn::Real;
      c.real = sqlite3_column_double(st, i);
      break;
    case SQLITE_TEXT: {
      c.kind = PrefsColumn::Text;
      const unsigned char* p = sqlite3_column_text(st, i);
      if (p)
        c.bytes =
            std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
      break;
    }
    case SQLITE_BLOB: {
      c.kind = PrefsColumn::Blob;
      const void* p = sqlite3_column_blob(st, i);
      if (p)
        c.bytes = std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
      break;
    }
    default: break;
  }
  return c;
}

class SqlitePrefs final : public PrefsBackend {
 public:
  explicit SqlitePrefs(sqlite3* db) : m_Db(db) {}
  ~SqlitePrefs() override {
    for (sqlite3_stmt* st : {m_Delete, m_PutOne, m_PutBatch, m_PutDigest}) sqlite3_finalize(st);
    sqlite3_close_v2(m_Db);
  }

  bool Init(std::string& error) {
    // Reading the schema first makes a file that is not a database fail here, not later.
    if (!Exec("PRAGMA journal_mode=WAL;", error) || !Exec("PRAGMA synchronous=FULL;", error)) return false;
    bool hasTable = false;
    if (!FindTables(hasTable, error)) return false;
    if (!hasTable && !m_HasDigest) {
      // A new store: both tables at once, so no store is ever without its digest.
      return Exec("BEGIN IMMEDIATE;", error) && CreateTables(error) && Exec("COMMIT;", error);
    }
    if (!hasTable && !Exec(kCreatePrefs, error)) return false;  // the digest then tells whether rows went
    // A store from before the digest: SQLite's own check guards this one load, and the digest is
    // added right after it, so the next load is guarded by the digest instead.
    return m_HasDigest || QuickCheck(error);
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

  bool LoadAll(PrefsLoadSink& sink, std::string& error) override {
    long long savedRows = -1;
    std::uint64_t savedDigest = 0;
    if (m_HasDigest) {
      if (!ReadDigest(savedRows, savedDigest, error)) return false;
      // A hint only, and bounded: the count is read from a file that may be damaged.
      if (savedRows >= 0) sink.Reserve(static_cast<std::size_t>(std::min(savedRows, 1LL << 16)));
    }
    sqlite3_stmt* st = nullptr;
    // In key order (the table's own order): the loaded table then knows its order without sorting.
    if (sqlite3_prepare_v2(m_Db, "SELECT key, type, int_value, real_value, text_value FROM prefs ORDER BY key;", -1,
                           &st, nullptr) != SQLITE_OK)
      return Fail(error);
    long long rows = 0;
    std::uint64_t digest = 0;
    int rc;
    bool keyless = false;
    m_Foreign.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* keyText = sqlite3_column_text(st, 0);
      const std::string_view key(
          reinterpret_cast<const char*>(keyText ? keyText : reinterpret_cast<const unsigned char*>("")),
          static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
      const std::int64_t type = sqlite3_column_int64(st, 1);
      ++rows;
      if (!keyText) keyless = true;
      // Only the column a known type uses is read; the others are never looked at by the game.
      if (type >= 0 && type <= 2) {
        PrefValue v;
        if (type == 0) {
          v.emplace<int>(static_cast<int>(sqlite3_column_int64(st, 2)));
        } else if (type == 1) {
          v.emplace<float>(static_cast<float>(sqlite3_column_double(st, 3)));
        } else {
          const unsigned char* t = sqlite3_column_text(st, 4);
          v.emplace<std::string>(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")),
                                 static_cast<std::size_t>(sqlite3_column_bytes(st, 4)));
        }
        const std::uint64_t d = PrefsRowDigest(key, v);
        digest += d;
        if (keyText) sink.Row(key, std::move(v), d);
        continue;
      }
      const PrefsColumn all[3] = {ReadColumn(st, 2), ReadColumn(st, 3), ReadColumn(st, 4)};
      const std::uint64_t d = PrefsRowDigest(key, type, all);
      digest += d;
      if (keyText) m_Foreign.emplace(std::string(key), d);  // from a newer version: left alone
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return Fail(error);
    if (keyless) {
      error = "damaged: a row without a key";
      return false;
    }
    if (m_HasDigest && (rows != savedRows || digest != savedDigest)) {
      error = "damaged: the saved values do not match their digest (" + std::to_string(rows) + " rows read, " +
              std::to_string(savedRows) + " saved)";
      return false;
    }
    m_Rows = rows;
    m_Digest = digest;
    if (!m_HasDigest) AddDigest();
    return true;
  }

  bool Commit(const PrefsChanges& changes, std::string& error) override {
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    long long rows = m_Rows;
    std::uint64_t digest = m_Digest;
    bool ok = (m_HasDigest || CreateTables(error)) && Prepare(error);
    if (ok && changes.deleteAll) {
      ok = Exec("DELETE FROM prefs;", error);
      rows = 0;
      digest = 0;
    }
    // The whole table anew when nearly every row changes: emptied, then filled in key order, each
    // row going in at the end of the tree. Rows of a newer version would be lost that way.
    const bool rewrite = ok && changes.complete && !changes.deleteAll && m_Foreign.empty();
    if (rewrite) {
      ok = Exec("DELETE FROM prefs;", error);
      rows = 0;
      digest = 0;
    }
    std::vector<const PrefsRow*> puts;
    puts.reserve(changes.rows.size());
    for (const PrefsRow& row : changes.rows) {
      if (!ok) break;
      if (!rewrite && !row.changed) continue;
      // A row the store holds now goes from the sum; so does one of a newer version it replaces.
      if (!rewrite && !changes.deleteAll) {
        if (row.stored) {
          --rows;
          digest -= row.storedDigest;
        } else if (auto it = m_Foreign.find(row.key); !m_Foreign.empty() && it != m_Foreign.end()) {
          --rows;
          digest -= it->second;
        }
      }
      if (!row.value) {
        if (rewrite || changes.deleteAll || !row.stored) continue;
        BindKey(m_Delete, 1, row.key);
        ok = sqlite3_step(m_Delete) == SQLITE_DONE;
        sqlite3_reset(m_Delete);
        continue;
      }
      ++rows;
      digest += row.digest;
      puts.push_back(&row);
    }
    std::size_t next = 0;
    for (; ok && next + kBatch <= puts.size(); next += kBatch) {
      for (int b = 0; b < kBatch; ++b) BindRow(m_PutBatch, 5 * b, *puts[next + static_cast<std::size_t>(b)]);
      ok = sqlite3_step(m_PutBatch) == SQLITE_DONE;
      sqlite3_reset(m_PutBatch);
    }
    for (; ok && next < puts.size(); ++next) {
      BindRow(m_PutOne, 0, *puts[next]);
      ok = sqlite3_step(m_PutOne) == SQLITE_DONE;
      sqlite3_reset(m_PutOne);
    }
    if (ok) {
      sqlite3_bind_int64(m_PutDigest, 1, rows);
      sqlite3_bind_int64(m_PutDigest, 2, static_cast<sqlite3_int64>(digest));
      ok = sqlite3_step(m_PutDigest) == SQLITE_DONE;
      sqlite3_reset(m_PutDigest);
    }
    if (!ok && error.empty()) Fail(error);
    // Bound texts point into `changes`; nothing may read them after this call.
    for (sqlite3_stmt* st : {m_Delete, m_PutOne, m_PutBatch})
      if (st) sqlite3_clear_bindings(st);
    if (ok) ok = Exec("COMMIT;", error);
    if (!ok) {
      // A failed COMMIT can leave the transaction open, and every later save would fail to begin one.
      std::string ignored;
      if (!sqlite3_get_autocommit(m_Db)) Exec("ROLLBACK;", ignored);
      return false;
    }
    m_Rows = rows;
    m_Digest = digest;
    m_HasDigest = true;
    if (changes.deleteAll || rewrite) {
      m_Foreign.clear();
    } else if (!m_Foreign.empty()) {
      for (const PrefsRow* row : puts)
        if (auto it = m_Foreign.find(row->key); it != m_Foreign.end()) m_Foreign.erase(it);
    }
    return true;
  }

 private:
  static constexpr const char* kCreatePrefs =
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
      "int_value INTEGER, real_value REAL, text_value TEXT) WITHOUT ROWID;";

  bool CreateTables(std::string& error) {
    return Exec(kCreatePrefs, error) &&
           Exec(
               "CREATE TABLE IF NOT EXISTS prefs_digest (id INTEGER PRIMARY KEY CHECK (id = 0), "
               "rows INTEGER NOT NULL, digest INTEGER NOT NULL);",
               error) &&
           Exec("INSERT OR IGNORE INTO prefs_digest (id, rows, digest) VALUES (0, 0, 0);", error);
  }

  bool FindTables(bool& prefs, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_Db,
                           "SELECT name FROM sqlite_schema WHERE type = 'table' AND name IN ('prefs', 'prefs_digest');",
                           -1, &st, nullptr) != SQLITE_OK)
      return Fail(error);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(st, 0);
      const std::string_view n = name ? reinterpret_cast<const char*>(name) : "";
      if (n == "prefs") prefs = true;
      if (n == "prefs_digest") m_HasDigest = true;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || Fail(error);
  }

  bool ReadDigest(long long& rows, std::uint64_t& digest, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_Db, "SELECT rows, digest FROM prefs_digest WHERE id = 0;", -1, &st, nullptr) != SQLITE_OK)
      return Fail(error);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      rows = sqlite3_column_int64(st, 0);
      digest = static_cast<std::uint64_t>(sqlite3_column_int64(st, 1));
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) return Fail(error);
    error = "damaged: the digest of the saved values is missing";
    return false;
  }

  // The digest of a store from before it, in its own transaction: wholly added or not at all. A
  // store that cannot take it (a read-only folder, a full disk) stays readable, and the next save
  // adds it along with its rows.
  void AddDigest() {
    std::string error;
    bool ok = Exec("BEGIN IMMEDIATE;", error) && CreateTables(error);
    if (ok) {
      sqlite3_stmt* st = nullptr;
      ok = sqlite3_prepare_v2(m_Db, "UPDATE prefs_digest SET rows = ?1, digest = ?2 WHERE id = 0;", -1, &st, nullptr) ==
           SQLITE_OK;
      if (ok) {
        sqlite3_bind_int64(st, 1, m_Rows);
        sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(m_Digest));
        ok = sqlite3_step(st) == SQLITE_DONE;
      }
      sqlite3_finalize(st);
    }
    if (ok && Exec("COMMIT;", error)) {
      m_HasDigest = true;
      return;
    }
    std::string ignored;
    if (!sqlite3_get_autocommit(m_Db)) Exec("ROLLBACK;", ignored);
  }

  // Prepared once and kept: a save binds and steps, it does not parse SQL again.
  bool Prepare(std::string& error) {
    if (m_PutBatch) return true;
    std::string batch = "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, text_value) VALUES ";
    for (int b = 0; b < kBatch; ++b) batch += b ? ",(?,?,?,?,?)" : "(?,?,?,?,?)";
    const unsigned keep = SQLITE_PREPARE_PERSISTENT;
    if (sqlite3_prepare_v3(m_Db, "DELETE FROM prefs WHERE key = ?1;", -1, keep, &m_Delete, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(m_Db,
                           "INSERT OR REPLACE INTO prefs (key, type, int_value, real_value, text_value) "
                           "VALUES (?1, ?2, ?3, ?4, ?5);",
                           -1, keep, &m_PutOne, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(m_Db, "UPDATE prefs_digest SET rows = ?1, digest = ?2 WHERE id = 0;", -1, keep, &m_PutDigest,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(m_Db, batch.c_str(), -1, keep, &m_PutBatch, nullptr) != SQLITE_OK) {
      Fail(error);
      for (sqlite3_stmt** st : {&m_Delete, &m_PutOne, &m_PutBatch, &m_PutDigest}) {
        sqlite3_finalize(*st);
        *st = nullptr;
      }
      return false;
    }
    return true;
  }

  bool Exec(const char* sql, std::string& error) {
    if (sqlite3_exec(m_Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    return Fail(error);
  }
  // SQLite checks every page it reads, so the full read of a load meets damage to any page of
  // the table; what it finds is named as damage like the digest's findings.
  bool Fail(std::string& error) {
    const int code = sqlite3_errcode(m_Db) & 0xff;
    error = (code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? "damaged: " : "") + std::string(sqlite3_errmsg(m_Db));
    return false;
  }

  sqlite3* m_Db;
  sqlite3_stmt* m_Delete = nullptr;
  sqlite3_stmt* m_PutOne = nullptr;
  sqlite3_stmt* m_PutBatch = nullptr;
  sqlite3_stmt* m_PutDigest = nullptr;
  bool m_HasDigest = false;
  long long m_Rows = 0;                                         // what the store holds after the last commit...
  std::uint64_t m_Digest = 0;                                   // ...and the sum of their digests
  std::map<std::string, std::uint64_t, std::less<>> m_Foreign;  // rows of types this version does not know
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
