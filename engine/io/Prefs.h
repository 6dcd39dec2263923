#pragma once
// Stored settings: int, float and text values by key, kept in SQLite.
//
// Every set*, deleteKey and deleteAll is written through to the database file
// before it returns, in WAL mode with synchronous=FULL, so a value that has
// been set survives a crash or a power cut. Should a write fail (disk full, a
// read-only folder), the value still reads back in this run and the write is
// retried by the next save(); save() answers whether everything so far is on
// disk. Game code that calls save() after its writes therefore loses nothing
// silently.
//
// A key holds one value of one kind. Reading it as another kind answers the
// caller's default, as the platform's settings do; setting it as another kind
// replaces it. Keys are taken byte for byte (any UTF-8, case-sensitive).
//
// A file that is not a readable settings database is moved aside to
// "<file>.bad", with one warning, and the settings start empty. When even a
// new file cannot be made, the settings live in memory for this run and
// save() answers false.
//
// A Prefs is used from one thread at a time (the game's main thread). The
// process-wide instance() lives in the process-wide data folder and is kept
// until the process exits; tests make their own on any path.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace verbora::io {

class Prefs {
 public:
  // Opens (or creates) the settings file at `path`.
  explicit Prefs(std::filesystem::path path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // The process-wide settings, "prefs.sqlite" in DataFolder::instance(),
  // opened on first use and kept until the process exits.
  static Prefs& instance();

  // The int stored under `key`, or `fallback` when it is missing or not an int.
  int getInt(std::string_view key, int fallback = 0) const;
  // The float stored under `key`, or `fallback` when missing or not a float.
  float getFloat(std::string_view key, float fallback = 0.0f) const;
  // The text stored under `key`, or `fallback` when missing or not a text.
  std::string getString(std::string_view key, std::string_view fallback = "") const;

  // Stores a value under `key`, replacing whatever the key held.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);

  // True when `key` holds a value of any kind.
  bool hasKey(std::string_view key) const;
  // Removes `key` (nothing happens when it is missing).
  void deleteKey(std::string_view key);
  // Removes every key.
  void deleteAll();

  // Retries any write that failed; true when every change so far is on disk.
  bool save();

  // The settings file (empty when the settings live in memory only).
  const std::filesystem::path& path() const { return m_path; }

 private:
  using Value = std::variant<int, float, std::string>;

  void open();
  bool openDatabase(std::string* error);
  bool loadAll(std::string* error);
  void closeDatabase();
  void moveAside();
  bool store(const std::string& key);
  bool storeAllDeleted();
  void write(const std::string& key);

  std::filesystem::path m_path;
  sqlite3* m_db = nullptr;
  // Every value, read once at open: reads never touch the disk.
  std::map<std::string, Value, std::less<>> m_values;
  // Keys whose last change has not reached the disk yet.
  std::set<std::string, std::less<>> m_unsaved;
  // Set when a deleteAll() has not reached the disk yet.
  bool m_clearUnsaved = false;
};

}  // namespace verbora::io
