/*
 * Keeps the settings in a map in memory and mirrors each change to a SQLite table. Opening fills
 * the map; getters read only the map, while setters change the map and then call write(), which
 * has store() copy that key's current state to the file. Changes that did not get there are
 * remembered in m_unsaved and m_clearUnsaved for save() to run again. Without a usable file m_db
 * stays null, so storing fails and the map alone serves.
 */
#include "engine/io/Prefs.h"

#include "engine/io/DataFolder.h"
#include "engine/io/Log.h"

#include <sqlite3.h>

#include <system_error>

namespace verbora::io {
namespace {

namespace fs = std::filesystem;

// The kind column; values are stored in SQLite's own types as well, so the
// file stays readable with the sqlite3 shell.
enum Kind : int { kIntKind = 0, kFloatKind = 1, kTextKind = 2 };

// The value column has no declared type, so SQLite keeps each value as it was bound: the text "12"
// does not turn into a number.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// A prepared statement that is finalised on every path.
class Statement {
 public:
  // When preparing fails, m_statement stays null, so callers test the object before stepping it.
  // Finalising a null statement does nothing.
  Statement(sqlite3* db, const char* sql) {
    sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr);
  }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return m_statement; }
  explicit operator bool() const { return m_statement != nullptr; }

 private:
  sqlite3_stmt* m_statement = nullptr;
};

bool execute(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  // The message is copied before it is freed, since sqlite3_exec allocates it for the caller to
  // release.
  if (error) *error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

}  // namespace

Prefs::Prefs(fs::path path) : m_path(std::move(path)) { open(); }

Prefs::~Prefs() { closeDatabase(); }

Prefs& Prefs::instance() {
  static Prefs* prefs = new Prefs(DataFolder::instance().root() / "prefs.sqlite");
  return *prefs;
}

// Makes up to two attempts: first with the file as found, then with a fresh one after moving the
// old one aside. Each failed attempt ends in closeDatabase(), because a failed open can still
// leave a handle that the next one would overwrite.
void Prefs::open() {
  std::string error;
  if (openDatabase(&error) && loadAll(&error)) return;
  closeDatabase();
  // Anything but a missing folder means the file itself is unusable.
  std::error_code code;
  if (fs::exists(m_path, code)) {
    logWarning("prefs", "settings file is unreadable; moved aside and starting empty",
               {{"path", m_path.string()}, {"reason", error}});
    moveAside();
    // loadAll() may have stored some rows before it failed; they must not mix with the new, empty
    // file.
    m_values.clear();
    if (openDatabase(&error) && loadAll(&error)) return;
    closeDatabase();
  }
  logError("prefs", "cannot open the settings file; settings are kept in memory for this run",
           {{"path", m_path.string()}, {"reason", error}});
  // The empty path is how path() tells callers that the settings live in memory only.
  m_path.clear();
  m_values.clear();
}

bool Prefs::openDatabase(std::string* error) {
  const std::string name = m_path.string();
  std::error_code ignored;
  fs::create_directories(m_path.parent_path(), ignored);
  // NOMUTEX drops SQLite's own locking on the connection, which relies on a Prefs being used by
  // one thread at a time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    return false;
  }
  // A statement that meets another connection's lock keeps trying for up to 2000 ms before it
  // fails.
  sqlite3_busy_timeout(m_db, 2000);
  // WAL with FULL sync makes each commit durable when it returns.
  return execute(m_db, "PRAGMA journal_mode=WAL", error) &&
         execute(m_db, "PRAGMA synchronous=FULL", error) && execute(m_db, kSchema, error);
}

bool Prefs::loadAll(std::string* error) {
  std::string check;
  {
    // quick_check answers a single row "ok" for a sound file, otherwise rows that describe the
    // problems; the first row is enough to decide. The inner block finalises this statement before
    // the next one starts.
    Statement integrity(m_db, "PRAGMA quick_check");
    if (!integrity || sqlite3_step(integrity.get()) != SQLITE_ROW) {
      if (error) *error = sqlite3_errmsg(m_db);
      return false;
    }
    const unsigned char* text = sqlite3_column_text(integrity.get(), 0);
    check = text ? reinterpret_cast<const char*>(text) : "";
  }
  if (check != "ok") {
    if (error) *error = "integrity check: " + check;
    return false;
  }
  Statement select(m_db, "SELECT key, kind, value FROM prefs");
  if (!select) {
    if (error) *error = sqlite3_errmsg(m_db);
    return false;
  }
  int status;
  while ((status = sqlite3_step(select.get())) == SQLITE_ROW) {
    // The length comes from SQLite rather than from a terminating zero, so keys keep embedded zero
    // bytes. Empty text may come back as a null pointer, which becomes an empty string.
    auto* keyText = static_cast<const char*>(sqlite3_column_blob(select.get(), 0));
    std::string key(keyText ? keyText : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
    // These numbers are part of the file format: renumbering Kind would make existing rows load as
    // the wrong type.
    switch (sqlite3_column_int(select.get(), 1)) {
      case kIntKind:
        m_values[key] = sqlite3_column_int(select.get(), 2);
        break;
      case kFloatKind:
        m_values[key] = static_cast<float>(sqlite3_column_double(select.get(), 2));
        break;
      case kTextKind: {
        auto* text = static_cast<const char*>(sqlite3_column_blob(select.get(), 2));
        m_values[key] = std::string(
            text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 2)));
        break;
      }
      default:
        break;  // A kind from a later version: skip it rather than guess.
    }
  }
  // The loop ends on any status but a row. Only SQLITE_DONE means that all rows were read;
  // anything else leaves the map incomplete.
  if (status != SQLITE_DONE) {
    if (error) *error = sqlite3_errmsg(m_db);
    return false;
  }
  return true;
}

void Prefs::closeDatabase() {
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

// The database must be closed before this runs. Rename errors are ignored: if the bad file stays
// in place, the second attempt in open() meets it again.
void Prefs::moveAside() {
  std::error_code ignored;
  fs::path bad = m_path;
  bad += ".bad";
  fs::rename(m_path, bad, ignored);
  // The journal files belong to the damaged database; a new one must not
  // replay them.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    // For example, `prefs.sqlite-wal` becomes `prefs.sqlite.bad-wal`, so the journal still matches
    // the name of the database it belongs to.
    fs::path side = m_path;
    side += suffix;
    fs::path sideBad = bad;
    sideBad += suffix;
    if (fs::exists(side, ignored)) fs::rename(side, sideBad, ignored);
  }
}

int Prefs::getInt(std::string_view key, int fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  // Kinds are not converted: after setFloat("x", 2.0f), getInt("x", 5) answers 5.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void Prefs::setInt(std::string_view key, int value) {
  // The map has to change first, because store() reads the value from there.
  m_values.insert_or_assign(std::string(key), Value(value));
  write(std::string(key));
}

void Prefs::setFloat(std::string_view key, float value) {
  m_values.insert_or_assign(std::string(key), Value(value));
  write(std::string(key));
}

void Prefs::setString(std::string_view key, std::string_view value) {
  m_values.insert_or_assign(std::string(key), Value(std::string(value)));
  write(std::string(key));
}

bool Prefs::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void Prefs::deleteKey(std::string_view key) {
  auto it = m_values.find(key);
  // A key that is already gone needs no write; if its earlier removal failed, m_unsaved still
  // holds it.
  if (it == m_values.end()) return;
  m_values.erase(it);
  write(std::string(key));
}

void Prefs::deleteAll() {
  m_values.clear();
  // Clearing the whole table covers these pending keys too, so only the clear itself may need a
  // retry.
  m_unsaved.clear();
  m_clearUnsaved = true;
  if (storeAllDeleted()) m_clearUnsaved = false;
}

bool Prefs::save() {
  // The pending clear goes first, as it would wipe any key stored before it. While it keeps
  // failing, m_unsaved is left untouched.
  if (m_clearUnsaved && storeAllDeleted()) m_clearUnsaved = false;
  if (m_clearUnsaved) return false;
  for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
    // A key that fails stays in the set and the loop moves on, so the others still get their turn.
    it = store(*it) ? m_unsaved.erase(it) : std::next(it);
  }
  return m_unsaved.empty();
}

void Prefs::write(const std::string& key) {
  // An earlier failed deleteAll must reach the disk before later writes, or
  // its retry would wipe them.
  if (!m_clearUnsaved && store(key)) {
    m_unsaved.erase(key);
    return;
  }
  // Warns only when the set goes from empty to non-empty, so a full disk does not log a line for
  // each setting.
  if (m_unsaved.empty()) {
    logWarning("prefs", "setting not written to disk yet; save() will retry", {{"key", key}});
  }
  m_unsaved.insert(key);
}

// Brings the row for `key` in line with the map: a key missing there is deleted from the table,
// any other is inserted or updated. That lets a retry need only the key, and it writes the latest
// value.
bool Prefs::store(const std::string& key) {
  if (!m_db) return false;
  auto it = m_values.find(key);
  if (it == m_values.end()) {
    Statement remove(m_db, "DELETE FROM prefs WHERE key = ?1");
    if (!remove) return false;
    sqlite3_bind_text(remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(remove.get()) == SQLITE_DONE;
  }
  Statement upsert(m_db,
                   "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  if (!upsert) return false;
  sqlite3_bind_text(upsert.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const Value& value = it->second;
  if (const int* number = std::get_if<int>(&value)) {
    sqlite3_bind_int(upsert.get(), 2, kIntKind);
    sqlite3_bind_int(upsert.get(), 3, *number);
  } else if (const float* real = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert.get(), 2, kFloatKind);
    // A finite float widens to double exactly, so the cast in loadAll() gives the same number
    // back.
    sqlite3_bind_double(upsert.get(), 3, *real);
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(upsert.get(), 2, kTextKind);
    sqlite3_bind_text(upsert.get(), 3, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
  }
  // No transaction is open, so the statement commits by itself, and SQLITE_DONE means that the
  // commit succeeded.
  return sqlite3_step(upsert.get()) == SQLITE_DONE;
}

bool Prefs::storeAllDeleted() {
  if (!m_db) return false;
  std::string error;
  if (execute(m_db, "DELETE FROM prefs", &error)) return true;
  logWarning("prefs", "clearing the settings file failed; save() will retry", {{"reason", error}});
  return false;
}

}  // namespace verbora::io
