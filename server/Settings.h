#pragma once
// Every setting of verbora-server, read once at start from the command line
// and the environment.
//
// Each setting has a flag (`--port 8470`) and an environment variable
// (`VERBORA_PORT=8470`); a flag wins over the variable, the variable over the
// built-in default. `Settings` is a plain value built on the main thread
// before anything starts and only read afterwards, so any thread may read it.

#include <cstdint>
#include <string>
#include <vector>
#include "server/flags/Flags.h"

namespace verbora::server {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8470;
  int threads = 0;  // 0: one I/O thread per core
  std::string dataDirectory = "verbora-data";
  std::string contentDirectory = "out/content";  // verbora-content's default output
  bool allowEmptyContent = false;  // start without a content document (it then answers 503)
  std::string databaseUrl;  // empty: SQLite in dataDirectory; postgresql://... for PostgreSQL
  std::string publicUrl;    // empty: http://host:port/
  int leaderboardLimit = 100;
  int databasePoolSize = 8;
  // PostgreSQL: a statement (a wait for a row lock included) cancelled after
  // this long, 0 for no limit.
  int databaseStatementTimeoutMs = 10000;
  std::string sqliteSynchronous = "full";
  int sqliteMemoryStatistics = 0;  // 1 only to measure what SQLite's statistics lock costs
  int rankingRefreshSeconds = 0;   // 0: only this server's own writes update the ranking
  std::string redisUrl;            // empty: rankings in memory only; redis://host:port[/db]: shared
  int redisTimeoutMilliseconds = 200;
  int idempotencyHours = 24;
  std::size_t maxBodyBytes = 64 * 1024;
  int maxConnections = 0;
  // Per client address; 0 turns a limit off (load benchmarks do).
  int registrationsPerMinute = 30;
  int registrationBurst = 60;
  int writesPerSecond = 100;
  int writeBurst = 2000;
  // Comma-separated proxy addresses whose X-Forwarded-For names the client.
  std::string trustedProxies;  // 0: the descriptor limit less what the server keeps for itself
  int accessLog = 1;           // one log line per request
  // Remote configuration values handed to the game.
  std::string adShow = "0";
  std::string appOpenUnit = "house-appopen";
  std::string interstitialUnit = "house-interstitial";
  std::string rewardedUnit = "house-rewarded";
  std::string bannerUnit = "house-banner";
  std::string realtimeUrl;   // "realtime_url": where verbora-realtime listens; empty = not offered
  std::string houseAdsFile;  // empty: built-in creatives, one per unit
  std::string dictionaryDirectory = "/usr/share/wordnet";  // WordNet files for /dictionary/
};

// What parsing the command line produced: run with the settings, print the
// help text, or stop with an error message.
using SettingsOutcome = flags::Outcome<Settings>;

// Reads flags from argv and variables from the process environment.
SettingsOutcome parseSettings(int argc, const char* const* argv);

// The `--help` text: every flag, its variable and its default.
std::string settingsHelp();

// The address the game is told to use, ending with "/".
std::string publicBaseUrl(const Settings& settings, int boundPort);

}  // namespace verbora::server
