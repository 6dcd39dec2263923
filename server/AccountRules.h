#pragma once
// How each write of the API changes an account, kept apart from HTTP and
// storage so the rules can be tested alone.
//
// A write arrives as a wire record, is checked and turned into a typed
// update here (parse*), and is applied to the stored account inside the
// storage transaction (apply*). Parsing refuses anything malformed before a
// transaction starts; applying refuses only what depends on the stored state
// (an overspend, an unknown device). Pure functions, any thread.

#include "server/Account.h"
#include "server/Records.h"

#include <array>
#include <optional>
#include <string>
#include <variant>

namespace verbora::server {

// A request refused with an HTTP status and a message for the JSON error body.
struct Refusal {
  int status = 400;
  std::string message;
};

// updatecoins.php: registration of an unknown device, coins and league points
// added, profile fields set. Fields sent empty are absent here.
struct AccountUpdate {
  std::string deviceId;
  std::optional<std::string> gameId, custId, gameTitle, stickerIds, avatarName, currentAvatar,
      avatarIds;
  std::optional<std::int64_t> currentLeague, leagueLevel, starsAdded;
  std::array<std::optional<std::int64_t>, kNamedLeagues> pointsAdded;
  std::array<std::optional<std::int64_t>, kCounterCount> counters;  // absolute values
};

// buystickers.php: `coins` spent, items bought.
struct CoinSpend {
  std::string deviceId;
  std::int64_t coins = 0;
  std::optional<std::string> stickerIds, avatarIds;
};

// postpowers.php: absolute counters.
struct CounterUpdate {
  std::string deviceId;
  std::array<std::optional<std::int64_t>, kCounterCount> counters;
};

std::variant<AccountUpdate, Refusal> parseAccountUpdate(const User_detail& record);
std::variant<CoinSpend, Refusal> parseCoinSpend(const BuyDatas& record);
std::variant<CounterUpdate, Refusal> parseCounterUpdate(const Set_User_PowerUps& record);

// The account of a device seen for the first time: the new-player values,
// with the fields the registering record carries taken as starting values.
Account registerAccount(const AccountUpdate& update, std::int64_t now);

// Adds coins and points, sets the other fields that were sent. Refuses a total
// that would leave the supported range; `account` is then unchanged.
std::optional<Refusal> applyAccountUpdate(Account& account, const AccountUpdate& update,
                                          std::int64_t now);

// Spends coins; refuses a spend above the balance, leaving `account` unchanged.
std::optional<Refusal> applyCoinSpend(Account& account, const CoinSpend& spend, std::int64_t now);

void applyCounterUpdate(Account& account, const CounterUpdate& update, std::int64_t now);

// Adds the comma-separated ids of `added` to the list `owned`, each id once.
std::string mergeIdList(const std::string& owned, const std::string& added);

}  // namespace verbora::server
