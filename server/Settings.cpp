#include "server/Settings.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace verbora::server {
namespace {

struct Option {
  const char* flag;
  const char* variable;
  const char* meaning;
  std::function<bool(Settings&, const std::string&)> set;
  std::function<std::string(const Settings&)> show;
};

bool parseInt(const std::string& text, int minimum, int maximum, int& out) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < minimum || value > maximum) return false;
  out = value;
  return true;
}

template <class Field>
Option textOption(const char* flag, const char* variable, const char* meaning, Field field) {
  return {flag, variable, meaning,
          [field](Settings& s, const std::string& v) { s.*field = v; return true; },
          [field](const Settings& s) { return s.*field; }};
}

Option intOption(const char* flag, const char* variable, const char* meaning, int Settings::*field,
                 int minimum, int maximum) {
  return {flag, variable, meaning,
          [=](Settings& s, const std::string& v) { return parseInt(v, minimum, maximum, s.*field); },
          [=](const Settings& s) { return std::to_string(s.*field); }};
}

const std::vector<Option>& options() {
  static const std::vector<Option> kOptions = {
      textOption("--host", "VERBORA_HOST", "address to listen on", &Settings::host),
      intOption("--port", "VERBORA_PORT", "TCP port; 0 picks a free one", &Settings::port, 0, 65535),
      intOption("--threads", "VERBORA_THREADS", "I/O threads; 0 = one per core", &Settings::threads, 0,
                1024),
      textOption("--data", "VERBORA_DATA", "data folder (SQLite database)", &Settings::dataDirectory),
      textOption("--content", "VERBORA_CONTENT", "content folder (verbora_json2, images/)",
                 &Settings::contentDirectory),
      textOption("--db", "VERBORA_DB", "postgresql://... URL; empty = SQLite in the data folder",
                 &Settings::databaseUrl),
      textOption("--public-url", "VERBORA_PUBLIC_URL",
                 "base address the game uses; empty = http://host:port/", &Settings::publicUrl),
      intOption("--leaderboard-limit", "VERBORA_LEADERBOARD_LIMIT", "rows per leaderboard list",
                &Settings::leaderboardLimit, 1, 10000),
      intOption("--db-pool", "VERBORA_DB_POOL", "database connections (PostgreSQL) and workers",
                &Settings::databasePoolSize, 1, 256),
      textOption("--sqlite-sync", "VERBORA_SQLITE_SYNC", "SQLite synchronous mode: full or normal",
                 &Settings::sqliteSynchronous),
      intOption("--sqlite-memory-statistics", "VERBORA_SQLITE_MEMORY_STATISTICS",
                "1 = keep SQLite's global memory statistics (a lock per allocation; for measuring only)",
                &Settings::sqliteMemoryStatistics, 0, 1),
      intOption("--ranking-refresh", "VERBORA_RANKING_REFRESH",
                "seconds between reloads of rows changed by other servers; 0 = off",
                &Settings::rankingRefreshSeconds, 0, 86400),
      intOption("--idempotency-hours", "VERBORA_IDEMPOTENCY_HOURS", "how long Idempotency-Key answers are kept",
                &Settings::idempotencyHours, 1, 24 * 365),
      intOption("--max-connections", "VERBORA_MAX_CONNECTIONS",
                "connections served at once; 0 = the descriptor limit less a reserve", &Settings::maxConnections, 0,
                1'000'000),
      intOption("--registrations-per-minute", "VERBORA_REGISTRATIONS_PER_MINUTE",
                "new accounts per client address and minute; 0 = no limit", &Settings::registrationsPerMinute, 0,
                1'000'000),
      intOption("--registration-burst", "VERBORA_REGISTRATION_BURST",
                "new accounts a client address may make at once", &Settings::registrationBurst, 1, 1'000'000),
      intOption("--writes-per-second", "VERBORA_WRITES_PER_SECOND",
                "writes per client address and second; 0 = no limit", &Settings::writesPerSecond, 0, 1'000'000),
      intOption("--write-burst", "VERBORA_WRITE_BURST", "writes a client address may send at once",
                &Settings::writeBurst, 1, 10'000'000),
      textOption("--trusted-proxies", "VERBORA_TRUSTED_PROXIES",
                 "comma-separated proxy addresses whose X-Forwarded-For names the client", &Settings::trustedProxies),
      intOption("--access-log", "VERBORA_ACCESS_LOG", "1 = one log line per request, 0 = none",
                &Settings::accessLog, 0, 1),
      textOption("--ad-show", "VERBORA_AD_SHOW", "remote configuration \"ad_show\"", &Settings::adShow),
      textOption("--ad-appopen", "VERBORA_AD_APPOPEN", "app-open ad unit id", &Settings::appOpenUnit),
      textOption("--ad-interstitial", "VERBORA_AD_INTERSTITIAL", "interstitial ad unit id",
                 &Settings::interstitialUnit),
      textOption("--ad-rewarded", "VERBORA_AD_REWARDED", "rewarded ad unit id", &Settings::rewardedUnit),
      textOption("--ad-banner", "VERBORA_AD_BANNER", "banner ad unit id", &Settings::bannerUnit),
      textOption("--realtime-url", "VERBORA_REALTIME_URL",
                 "remote configuration \"realtime_url\": ws://host:port/ of verbora-realtime", &Settings::realtimeUrl),
      textOption("--house-ads", "VERBORA_HOUSE_ADS", "JSON file of house-ad creatives by unit id",
                 &Settings::houseAdsFile),
      textOption("--dictionary", "VERBORA_DICTIONARY", "WordNet folder for /dictionary/ (index.*, data.*, *.exc)",
                 &Settings::dictionaryDirectory),
  };
  return kOptions;
}

}  // namespace

SettingsOutcome parseSettings(int argc, const char* const* argv) {
  SettingsOutcome outcome;
  for (const Option& option : options()) {
    if (const char* value = std::getenv(option.variable)) {
      if (!option.set(outcome.settings, value)) {
        outcome.action = SettingsOutcome::Action::fail;
        outcome.message = std::string("bad value for ") + option.variable + ": " + value;
        return outcome;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      outcome.action = SettingsOutcome::Action::help;
      return outcome;
    }
    std::string value;
    bool hasValue = false;
    if (auto equals = argument.find('='); equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      hasValue = true;
    }
    const Option* match = nullptr;
    for (const Option& option : options()) {
      if (argument == option.flag) match = &option;
    }
    if (!match) {
      outcome.action = SettingsOutcome::Action::fail;
      outcome.message = "unknown flag " + argument + " (see --help)";
      return outcome;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        outcome.action = SettingsOutcome::Action::fail;
        outcome.message = argument + " needs a value";
        return outcome;
      }
      value = argv[++i];
    }
    if (!match->set(outcome.settings, value)) {
      outcome.action = SettingsOutcome::Action::fail;
      outcome.message = "bad value for " + argument + ": " + value;
      return outcome;
    }
  }
  const std::string& sync = outcome.settings.sqliteSynchronous;
  if (sync != "full" && sync != "normal") {
    outcome.action = SettingsOutcome::Action::fail;
    outcome.message = "--sqlite-sync must be full or normal";
  }
  return outcome;
}

std::string settingsHelp() {
  Settings defaults;
  std::ostringstream out;
  out << "verbora-server: the Verbora HTTP backend\n\n"
      << "Every flag can also be given as its environment variable; a flag wins.\n\n";
  for (const Option& option : options()) {
    out << "  " << option.flag << " VALUE  (" << option.variable << ")\n      " << option.meaning
        << "; default \"" << option.show(defaults) << "\"\n";
  }
  out << "  --help\n      this text\n";
  return out.str();
}

std::string publicBaseUrl(const Settings& settings, int boundPort) {
  std::string url = settings.publicUrl;
  if (url.empty()) url = "http://" + settings.host + ":" + std::to_string(boundPort) + "/";
  if (url.back() != '/') url += '/';
  return url;
}

}  // namespace verbora::server
