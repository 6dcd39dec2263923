/*
 * Builds JSON by appending to the caller's string, which is never cleared here, so records can be
 * written one after another into the same buffer. The two record writers put down braces, keys and
 * commas themselves and pass the values on to the string, decimal and timestamp helpers. The first
 * field follows the opening brace and each later one brings its own leading comma, so the order of
 * the calls is the order of the keys.
 */
#include "server/JsonText.h"

#include "engine/io/JsonRecord.h"
#include "server/Validation.h"

#include <charconv>
#include <ctime>

namespace verbora::server {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// "YYYY-MM-DD HH:MM:SS" (or its first `length` characters) in UTC, as
// formatTimestamp writes it, without a temporary string.
void appendTimestamp(std::string& out, std::int64_t secondsSinceEpoch, std::size_t length) {
  // For example, 0 seconds gives "1970-01-01 00:00:00", and a length of 10 keeps just
  // "1970-01-01".
  std::time_t seconds = secondsSinceEpoch;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  int written =
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900,
                    utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  out += '"';
  out.append(text, std::min<std::size_t>(length, static_cast<std::size_t>(written)));
  out += '"';
}

void appendKey(std::string& out, std::string_view key) {
  // Keys are fixed names that need no escaping.
  out += '"';
  out += key;
  out += "\":";
}

}  // namespace

// Copies runs of plain bytes in one append and stops only at bytes that need an escape. For a"b
// the quote at index 1 flushes a, writes the escape and moves plainFrom to 2; the append after the
// loop then adds b.
void appendJsonString(std::string& out, std::string_view text) {
  // Checked before the opening quote is written, because the generic writer supplies the quotes
  // itself.
  if (!isValidUtf8(text)) {
    // Rare (stored text is checked on the way in); let the generic writer
    // apply its replacement rules so both paths agree.
    out += io::dumpJson(io::Json(std::string(text)));
    return;
  }
  out += '"';
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed the bytes of a multi-byte character would be negative
    // and pass for control characters below 0x20.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plainFrom, i - plainFrom);
    plainFrom = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0xf];
    }
  }
  // The tail after the last escape, or the whole text when nothing needed one.
  out.append(text.data() + plainFrom, text.size() - plainFrom);
  out += '"';
}

void appendDecimal(std::string& out, std::int64_t value) {
  // The longest value, a minus sign and 19 digits, takes 20 bytes, so the conversion cannot fail.
  // to_chars writes no terminator; the end pointer marks the length.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void appendDecimalString(std::string& out, std::int64_t value) {
  out += '"';
  appendDecimal(out, value);
  out += '"';
}

void appendUserDetail(std::string& out, const Account& account) {
  out += '{';
  appendKey(out, "id");
  appendDecimalString(out, account.id);
  out += ',';
  appendKey(out, "date");
  appendTimestamp(out, account.createdAt, 10);
  // Pointers, so the account's strings are read in place and not copied.
  const std::pair<std::string_view, const std::string*> identity[] = {
      {"game_id", &account.gameId},
      {"device_id", &account.deviceId},
      {"cust_id", &account.custId},
      {"game_title", &account.gameTitle}};
  for (const auto& [key, value] : identity) {
    out += ',';
    appendKey(out, key);
    appendJsonString(out, *value);
  }
  // The league keys count from 1 and the array from 0: league_1 is leaguePoints[0].
  const std::pair<std::string_view, std::int64_t> numbers[] = {
      {"current_league", account.currentLeague}, {"league_1", account.leaguePoints[0]},
      {"league_2", account.leaguePoints[1]},     {"league_3", account.leaguePoints[2]},
      {"league_4", account.leaguePoints[3]},     {"total_stars", account.totalStars},
      {"league_level", account.leagueLevel}};
  for (const auto& [key, value] : numbers) {
    out += ',';
    appendKey(out, key);
    appendDecimalString(out, value);
  }
  const std::pair<std::string_view, const std::string*> profile[] = {
      {"sticker_ids", &account.stickerIds},
      {"avatar_name", &account.avatarName},
      {"current_avatar", &account.currentAvatar},
      {"avatar_ids", &account.avatarIds}};
  for (const auto& [key, value] : profile) {
    out += ',';
    appendKey(out, key);
    appendJsonString(out, *value);
  }
  out += ',';
  appendKey(out, "created_at");
  appendTimestamp(out, account.createdAt, 19);
  out += ',';
  appendKey(out, "updated_at");
  appendTimestamp(out, account.updatedAt, 19);
  // Names go with account.counters by position, so both must keep the same order; a counter
  // without a name here would be written under an empty key.
  static constexpr std::string_view kCounterKeys[kCounterCount] = {"bombs",    "rockets", "hints",
                                                                   "diamonds", "wins",    "losses"};
  for (int i = 0; i < kCounterCount; ++i) {
    out += ',';
    appendKey(out, kCounterKeys[i]);
    appendDecimalString(out, account.counters[i]);
  }
  out += '}';
}

// The rank is the one bare number in the record; points and league are written as strings of
// digits.
void appendLeaderboardRow(std::string& out, const RankedRow& row, std::string_view deviceId) {
  out += "{\"rank\":";
  // The record's rank is an int; keep the same narrowing the record applies.
  appendDecimal(out, static_cast<int>(row.rank));
  out += ",\"total_league_points\":";
  appendDecimalString(out, row.points);
  out += ",\"current_avatar\":";
  appendJsonString(out, row.currentAvatar);
  out += ",\"avatar_name\":";
  appendJsonString(out, row.avatarName);
  out += ",\"current_league\":";
  appendDecimalString(out, row.currentLeague);
  out += ",\"device_id\":";
  appendJsonString(out, deviceId);
  out += ",\"game_id\":";
  appendJsonString(out, row.gameId);
  out += '}';
}

}  // namespace verbora::server
