/*
 * Turns the command line and environment into checked `Settings` and supplies the help text and
 * the public address. One option table drives both parsing and help, so an option added there
 * appears in both. `parseSettings` lets the flags library do the general work and then adds the
 * checks that the table does not express. `publicBaseUrl` is separate because its result can
 * depend on the port, which is known only after the socket is open.
 */
#include "server/Settings.h"

#include "server/flags/Flags.h"
#include "server/redis/RedisClient.h"

namespace verbora::server {
namespace {

// Each entry ties a flag and an environment variable to the `Settings` member it fills;
// `--allow-empty-content` passes null in place of a variable name. The two numbers that end a
// number option are its lowest and highest accepted value, so a new limit belongs here and not in
// the code that uses the setting. Where 0 has a meaning of its own, such as "no limit" or "off",
// the range has to start at 0.
const std::vector<flags::Option<Settings>>& options() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid for both callers.
  static const std::vector<flags::Option<Settings>> kOptions = {
      flags::text<Settings>("--host", "VERBORA_HOST", "address to listen on", &Settings::host),
      flags::number<Settings, int>("--port", "VERBORA_PORT", "TCP port; 0 picks a free one",
                                   &Settings::port, 0, 65535),
      flags::number<Settings, int>("--threads", "VERBORA_THREADS", "I/O threads; 0 = one per core",
                                   &Settings::threads, 0, 1024),
      flags::text<Settings>("--data", "VERBORA_DATA", "data folder (SQLite database)",
                            &Settings::dataDirectory),
      flags::text<Settings>("--content", "VERBORA_CONTENT",
                            "content folder (verbora_json2, images/)", &Settings::contentDirectory),
      flags::text<Settings>("--db", "VERBORA_DB",
                            "postgresql://... URL; empty = SQLite in the data folder",
                            &Settings::databaseUrl),
      flags::text<Settings>("--public-url", "VERBORA_PUBLIC_URL",
                            "base address the game uses; empty = http://host:port/",
                            &Settings::publicUrl),
      flags::number<Settings, int>("--leaderboard-limit", "VERBORA_LEADERBOARD_LIMIT",
                                   "rows per leaderboard list", &Settings::leaderboardLimit, 1,
                                   10000),
      flags::number<Settings, int>("--db-pool", "VERBORA_DB_POOL",
                                   "database connections (PostgreSQL) and workers",
                                   &Settings::databasePoolSize, 1, 256),
      flags::number<Settings, int>("--db-statement-timeout-ms", "VERBORA_DB_STATEMENT_TIMEOUT_MS",
                                   "PostgreSQL: milliseconds a statement (or its wait for a locked "
                                   "row) may take; 0 = no limit",
                                   &Settings::databaseStatementTimeoutMs, 0, 3600000),
      flags::text<Settings>("--sqlite-sync", "VERBORA_SQLITE_SYNC",
                            "SQLite synchronous mode: full or normal",
                            &Settings::sqliteSynchronous),
      flags::number<Settings, int>(
          "--sqlite-memory-statistics", "VERBORA_SQLITE_MEMORY_STATISTICS",
          "1 = keep SQLite's global memory statistics (a lock per allocation; for measuring only)",
          &Settings::sqliteMemoryStatistics, 0, 1),
      flags::number<Settings, int>(
          "--ranking-refresh", "VERBORA_RANKING_REFRESH",
          "seconds between reloads of rows changed by other servers; 0 = off (with --redis: 30)",
          &Settings::rankingRefreshSeconds, 0, 86400),
      flags::text<Settings>(
          "--redis", "VERBORA_REDIS",
          "redis://host:port[/db] for rankings shared by several servers; empty = in memory",
          &Settings::redisUrl),
      flags::number<Settings, int>("--redis-timeout-ms", "VERBORA_REDIS_TIMEOUT_MS",
                                   "time-out of one Redis call (connect or command)",
                                   &Settings::redisTimeoutMilliseconds, 10, 60000),
      flags::number<Settings, int>("--idempotency-hours", "VERBORA_IDEMPOTENCY_HOURS",
                                   "how long Idempotency-Key answers are kept",
                                   &Settings::idempotencyHours, 1, 24 * 365),
      flags::number<Settings, int>(
          "--max-connections", "VERBORA_MAX_CONNECTIONS",
          "connections served at once; 0 = the descriptor limit less a reserve",
          &Settings::maxConnections, 0, 1'000'000),
      flags::number<Settings, int>("--registrations-per-minute", "VERBORA_REGISTRATIONS_PER_MINUTE",
                                   "new accounts per client address and minute; 0 = no limit",
                                   &Settings::registrationsPerMinute, 0, 1'000'000),
      flags::number<Settings, int>("--registration-burst", "VERBORA_REGISTRATION_BURST",
                                   "new accounts a client address may make at once",
                                   &Settings::registrationBurst, 1, 1'000'000),
      flags::number<Settings, int>("--writes-per-second", "VERBORA_WRITES_PER_SECOND",
                                   "writes per client address and second; 0 = no limit",
                                   &Settings::writesPerSecond, 0, 1'000'000),
      flags::number<Settings, int>("--write-burst", "VERBORA_WRITE_BURST",
                                   "writes a client address may send at once",
                                   &Settings::writeBurst, 1, 10'000'000),
      flags::text<Settings>(
          "--trusted-proxies", "VERBORA_TRUSTED_PROXIES",
          "comma-separated proxy addresses whose X-Forwarded-For names the client",
          &Settings::trustedProxies),
      flags::number<Settings, int>("--access-log", "VERBORA_ACCESS_LOG",
                                   "1 = one log line per request, 0 = none", &Settings::accessLog,
                                   0, 1),
      flags::text<Settings>("--ad-show", "VERBORA_AD_SHOW", "remote configuration \"ad_show\"",
                            &Settings::adShow),
      flags::text<Settings>("--ad-appopen", "VERBORA_AD_APPOPEN", "app-open ad unit id",
                            &Settings::appOpenUnit),
      flags::text<Settings>("--ad-interstitial", "VERBORA_AD_INTERSTITIAL",
                            "interstitial ad unit id", &Settings::interstitialUnit),
      flags::text<Settings>("--ad-rewarded", "VERBORA_AD_REWARDED", "rewarded ad unit id",
                            &Settings::rewardedUnit),
      flags::text<Settings>("--ad-banner", "VERBORA_AD_BANNER", "banner ad unit id",
                            &Settings::bannerUnit),
      flags::text<Settings>(
          "--realtime-url", "VERBORA_REALTIME_URL",
          "remote configuration \"realtime_url\": ws://host:port/ of verbora-realtime",
          &Settings::realtimeUrl),
      flags::text<Settings>("--house-ads", "VERBORA_HOUSE_ADS",
                            "JSON file of house-ad creatives by unit id", &Settings::houseAdsFile),
      flags::text<Settings>("--dictionary", "VERBORA_DICTIONARY",
                            "WordNet folder for /dictionary/ (index.*, data.*, *.exc)",
                            &Settings::dictionaryDirectory),
      flags::toggle<Settings>(
          "--allow-empty-content", nullptr,
          "start even when the content folder has no document (it then answers 503); without it "
          "the server refuses to start",
          &Settings::allowEmptyContent),
  };
  return kOptions;
}

}  // namespace

// The caller must look at `action` before using the settings: a failed check changes only `action`
// and `message` and leaves the rejected value in place. The checks run one after the other without
// returning early, so when both fail the message is the one about `--redis`.
SettingsOutcome parseSettings(int argc, const char* const* argv) {
  SettingsOutcome outcome = flags::parse(argc, argv, options());
  // When parsing has already decided against running, its action and message are passed on
  // untouched; checking further could replace them with a less fitting error.
  if (outcome.action != SettingsOutcome::Action::run) return outcome;
  const std::string& sync = outcome.settings.sqliteSynchronous;
  // A text option takes whatever string it is given, so the two allowed words are compared here.
  // The match is exact, "Full" is refused, and it applies even when `--db` selects PostgreSQL.
  if (sync != "full" && sync != "normal") {
    outcome.action = SettingsOutcome::Action::fail;
    outcome.message = "--sqlite-sync must be full or normal";
  }
  // An empty URL means rankings in memory and is valid, so it is ruled out before parsing. For any
  // other value, an empty host in the parsed result is the sign that the URL cannot be used. Only
  // the form is checked here; whether Redis answers is found out in `Server::run`.
  if (!outcome.settings.redisUrl.empty() &&
      redis::parseUrl(outcome.settings.redisUrl).host.empty()) {
    outcome.action = SettingsOutcome::Action::fail;
    outcome.message = "--redis must be redis://host:port[/db]";
  }
  return outcome;
}

// Reads the same table as `parseSettings`, so the help text needs no upkeep of its own.
std::string settingsHelp() {
  return flags::help("verbora-server: the Verbora HTTP backend", options());
}

// `boundPort` must be the port the socket really has, not `settings.port`, which may be 0. It
// matters only when no public address is set; a configured one is used as given, without the port,
// since the game may reach the server through another address.
std::string publicBaseUrl(const Settings& settings, int boundPort) {
  std::string url = settings.publicUrl;
  if (url.empty()) url = "http://" + settings.host + ":" + std::to_string(boundPort) + "/";
  // Callers can append a relative path directly because the result always ends in a slash: a
  // configured address ending in "/game" becomes "/game/", and one that has the slash already is
  // unchanged. The default above makes sure the string is not empty, which `back` requires.
  if (url.back() != '/') url += '/';
  return url;
}

}  // namespace verbora::server
