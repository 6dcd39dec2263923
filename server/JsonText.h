#pragma once
// Writes JSON text straight into a string, for the answers the server sends
// most often (the account, the leaderboard rows). Building a document tree
// first costs an allocation per key and value; these append into one
// reserved buffer instead. The output is byte for byte what io::dumpJson
// writes for the same record (the tests compare the two), so clients cannot
// tell which path made an answer. Pure functions, any thread.

#include "server/Account.h"
#include "server/Ranking.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace verbora::server {

// Appends `text` as a quoted JSON string, escaped as io::dumpJson escapes it
// (bytes that are not valid UTF-8 become U+FFFD, as there).
void appendJsonString(std::string& out, std::string_view text);

// Appends the decimal digits of `value`.
void appendDecimal(std::string& out, std::int64_t value);

// Appends `value` as a JSON string of its decimal digits ("42").
void appendDecimalString(std::string& out, std::int64_t value);

// Appends the account as the game's User_detail record.
void appendUserDetail(std::string& out, const Account& account);

// Appends one LeaderboardInfo record for `row`, naming it `deviceId`.
void appendLeaderboardRow(std::string& out, const RankedRow& row, std::string_view deviceId);

}  // namespace verbora::server
