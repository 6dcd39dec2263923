/*
 * Turns the text fields of the wire records into typed updates and applies those to an Account.
 * Each parser stops at the first bad field and answers 400; applyAccountUpdate and applyCoinSpend
 * test their result on copies and answer 409 before the account is touched. An empty optional
 * field counts as not sent and leaves its optional unset, so the stored value survives. Counters
 * and league points travel as arrays matched by position from the record to the account, so their
 * order has to agree at each step.
 */
#include "server/AccountRules.h"

#include "server/Validation.h"

#include <sstream>
#include <vector>

namespace verbora::server {
namespace {

// Totals may grow far beyond one request's amount, but stay well inside the
// 53 bits a JSON reader on the game side can hold exactly.
constexpr std::int64_t kMaxTotal = 1'000'000'000'000'000;
// The refusal text for avatar_name in parseAccountUpdate spells this number out, so the two change
// together.
constexpr std::size_t kMaxTextBytes = 64;
// Bounds a list as it is sent, and in applyCoinSpend also the merged one, which many small
// purchases could otherwise grow without limit.
constexpr std::size_t kMaxIdListBytes = 4096;

Refusal badField(const char* key, const char* expected) {
  return {400, std::string("field ") + key + " must be " + expected};
}

// Reads an optional decimal field; true when it was valid (or empty).
bool readDecimal(const std::string& text, std::optional<std::int64_t>& out,
                 std::int64_t minimum = 0) {
  // `out` stays unset here, so the caller can tell a field that was not sent from one that was
  // sent as 0.
  if (text.empty()) return true;
  auto value = parseDecimal(text);
  // The league fields pass a minimum of 1, which makes a 0 invalid for them while it is accepted
  // for amounts and counters.
  if (!value || *value < minimum) return false;
  out = value;
  return true;
}

bool readText(const std::string& text, std::optional<std::string>& out, std::size_t maxBytes) {
  if (text.empty()) return true;
  if (!isValidText(text, maxBytes)) return false;
  out = text;
  return true;
}

// Texts, names and results share one index: texts[3] is reported as "diamonds" and ends up in
// out[3]. Callers must pass the pointers in the order of kNames. On a refusal the earlier entries
// of `out` are already filled, so the caller has to drop its whole update.
std::optional<Refusal> readCounters(const std::array<const std::string*, kCounterCount>& texts,
                                    std::array<std::optional<std::int64_t>, kCounterCount>& out) {
  static constexpr const char* kNames[] = {"bombs",    "rockets", "hints",
                                           "diamonds", "wins",    "losses"};
  for (int i = 0; i < kCounterCount; ++i) {
    if (!readDecimal(*texts[i], out[i])) return badField(kNames[i], "a decimal integer");
  }
  return std::nullopt;
}

// Empty pieces are dropped, so "a,,b," gives "a" and "b", and an empty list gives no ids. The ids
// are kept byte for byte, without trimming.
std::vector<std::string> splitIds(const std::string& list) {
  std::vector<std::string> ids;
  std::stringstream stream(list);
  std::string id;
  while (std::getline(stream, id, ',')) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

}  // namespace

// The order of the checks decides which message a record with several bad fields gets. Only
// device_id is required; a record with nothing else still parses, with all the optionals unset.
std::variant<AccountUpdate, Refusal> parseAccountUpdate(const User_detail& record) {
  AccountUpdate update;
  if (!isValidDeviceId(record.device_id))
    return badField("device_id", "1 to 128 printable characters");
  update.deviceId = record.device_id;
  if (!readText(record.game_id, update.gameId, kMaxTextBytes))
    return badField("game_id", "short text");
  if (!readText(record.cust_id, update.custId, kMaxTextBytes))
    return badField("cust_id", "short text");
  if (!readText(record.game_title, update.gameTitle, kMaxTextBytes))
    return badField("game_title", "short text");
  if (!readText(record.sticker_ids, update.stickerIds, kMaxIdListBytes))
    return badField("sticker_ids", "a list of ids");
  if (!readText(record.avatar_ids, update.avatarIds, kMaxIdListBytes))
    return badField("avatar_ids", "a list of ids");
  if (!readText(record.avatar_name, update.avatarName, kMaxTextBytes))
    return badField("avatar_name", "text of at most 64 bytes");
  // This field has a stricter check than readText, so the test for empty is repeated here to keep
  // "not sent" apart from "invalid".
  if (!record.current_avatar.empty()) {
    if (!isValidAvatarName(record.current_avatar))
      return badField("current_avatar", "a picture name such as avatar_3");
    update.currentAvatar = record.current_avatar;
  }
  if (!readDecimal(record.current_league, update.currentLeague, 1))
    return badField("current_league", "a positive decimal integer");
  if (!readDecimal(record.league_level, update.leagueLevel, 1))
    return badField("league_level", "a positive decimal integer");
  // Here total_stars is an amount to add to the balance, not a new balance; only registerAccount
  // takes it as the starting value.
  if (!readDecimal(record.total_stars, update.starsAdded))
    return badField("total_stars", "a decimal integer");
  // Both arrays are read with the same index as pointsAdded and later leaguePoints, and need
  // kNamedLeagues entries each.
  const std::string* leagues[] = {&record.league_1, &record.league_2, &record.league_3,
                                  &record.league_4};
  static constexpr const char* kLeagueNames[] = {"league_1", "league_2", "league_3", "league_4"};
  for (int i = 0; i < kNamedLeagues; ++i) {
    if (!readDecimal(*leagues[i], update.pointsAdded[i]))
      return badField(kLeagueNames[i], "a decimal integer");
  }
  if (auto refusal = readCounters({&record.bombs, &record.rockets, &record.hints, &record.diamonds,
                                   &record.wins, &record.losses},
                                  update.counters)) {
    return *refusal;
  }
  return update;
}

// The price arrives in total_stars. It goes straight to parseDecimal, without the pass that
// readDecimal gives to empty text, because a purchase has to state its price.
std::variant<CoinSpend, Refusal> parseCoinSpend(const BuyDatas& record) {
  CoinSpend spend;
  if (!isValidDeviceId(record.device_id))
    return badField("device_id", "1 to 128 printable characters");
  spend.deviceId = record.device_id;
  auto coins = parseDecimal(record.total_stars);
  if (!coins) return badField("total_stars", "a decimal integer");
  spend.coins = *coins;
  if (!readText(record.sticker_ids, spend.stickerIds, kMaxIdListBytes))
    return badField("sticker_ids", "a list of ids");
  if (!readText(record.avatar_ids, spend.avatarIds, kMaxIdListBytes))
    return badField("avatar_ids", "a list of ids");
  return spend;
}

// A record with no counter filled in is accepted; applying it then changes nothing but updatedAt.
std::variant<CounterUpdate, Refusal> parseCounterUpdate(const Set_User_PowerUps& record) {
  CounterUpdate update;
  if (!isValidDeviceId(record.device_id))
    return badField("device_id", "1 to 128 printable characters");
  update.deviceId = record.device_id;
  if (auto refusal = readCounters({&record.bombs, &record.rockets, &record.hints, &record.diamonds,
                                   &record.wins, &record.losses},
                                  update.counters)) {
    return *refusal;
  }
  return update;
}

// Amounts that applyAccountUpdate would add become starting values instead: a record with 50 coins
// gives a balance of 50, not the default plus 50. League points that were not sent start at 0.
Account registerAccount(const AccountUpdate& update, std::int64_t now) {
  Account account;
  account.deviceId = update.deviceId;
  account.publicId = makePublicId();
  account.gameId = update.gameId.value_or("");
  account.custId = update.custId.value_or("");
  account.gameTitle = update.gameTitle.value_or("");
  // The fallback is the value a fresh Account already holds, so the new-player defaults live in
  // that type and not here.
  account.currentLeague = update.currentLeague.value_or(account.currentLeague);
  for (int i = 0; i < kNamedLeagues; ++i)
    account.leaguePoints[i] = update.pointsAdded[i].value_or(0);
  account.totalStars = update.starsAdded.value_or(account.totalStars);
  account.leagueLevel = update.leagueLevel.value_or(account.leagueLevel);
  account.stickerIds = update.stickerIds.value_or("");
  account.avatarName = update.avatarName.value_or(account.avatarName);
  account.currentAvatar = update.currentAvatar.value_or(account.currentAvatar);
  account.avatarIds = update.avatarIds.value_or(account.avatarIds);
  for (int i = 0; i < kCounterCount; ++i)
    account.counters[i] = update.counters[i].value_or(account.counters[i]);
  account.createdAt = now;
  account.updatedAt = now;
  return account;
}

// All changes go to a copy, which replaces the account only in the last step, so a refusal halfway
// leaves nothing to undo.
std::optional<Refusal> applyAccountUpdate(Account& account, const AccountUpdate& update,
                                          std::int64_t now) {
  Account next = account;
  if (update.starsAdded) next.totalStars += *update.starsAdded;
  for (int i = 0; i < kNamedLeagues; ++i) {
    if (update.pointsAdded[i]) next.leaguePoints[i] += *update.pointsAdded[i];
  }
  // The limit itself is still allowed: a balance of 999'999'999'999'990 takes 10 more coins but
  // not 11.
  if (next.totalStars > kMaxTotal || next.totalLeaguePoints() > kMaxTotal) {
    return Refusal{409, "total out of range"};
  }
  // From here on a sent value replaces the stored one. That includes the id lists, which
  // applyCoinSpend extends instead.
  if (update.gameId) next.gameId = *update.gameId;
  if (update.custId) next.custId = *update.custId;
  if (update.gameTitle) next.gameTitle = *update.gameTitle;
  if (update.currentLeague) next.currentLeague = *update.currentLeague;
  if (update.leagueLevel) next.leagueLevel = *update.leagueLevel;
  if (update.stickerIds) next.stickerIds = *update.stickerIds;
  if (update.avatarName) next.avatarName = *update.avatarName;
  if (update.currentAvatar) next.currentAvatar = *update.currentAvatar;
  if (update.avatarIds) next.avatarIds = *update.avatarIds;
  for (int i = 0; i < kCounterCount; ++i) {
    if (update.counters[i]) next.counters[i] = *update.counters[i];
  }
  next.updatedAt = now;
  account = std::move(next);
  return std::nullopt;
}

// Spending the exact balance is allowed: 100 of 100 coins leaves 0. Both lists are merged into
// locals and measured before any coin is taken, so a refused purchase costs nothing.
std::optional<Refusal> applyCoinSpend(Account& account, const CoinSpend& spend, std::int64_t now) {
  if (spend.coins > account.totalStars) return Refusal{409, "not enough coins"};
  std::string stickers = account.stickerIds;
  std::string avatars = account.avatarIds;
  if (spend.stickerIds) stickers = mergeIdList(stickers, *spend.stickerIds);
  if (spend.avatarIds) avatars = mergeIdList(avatars, *spend.avatarIds);
  // The size counts the separating commas as well as the ids.
  if (stickers.size() > kMaxIdListBytes || avatars.size() > kMaxIdListBytes) {
    return Refusal{409, "too many owned items"};
  }
  account.totalStars -= spend.coins;
  account.stickerIds = std::move(stickers);
  account.avatarIds = std::move(avatars);
  account.updatedAt = now;
  return std::nullopt;
}

// Values are set, not added, so applying the same update twice gives the same counters. Nothing
// depends on the stored values, hence no refusal.
void applyCounterUpdate(Account& account, const CounterUpdate& update, std::int64_t now) {
  for (int i = 0; i < kCounterCount; ++i) {
    if (update.counters[i]) account.counters[i] = *update.counters[i];
  }
  account.updatedAt = now;
}

// Owned ids keep their order and new ones follow: "3,7" with "7,9,9" gives "3,7,9". The second 9
// is dropped because each added id is also compared with those appended just before it.
std::string mergeIdList(const std::string& owned, const std::string& added) {
  std::vector<std::string> ids = splitIds(owned);
  for (const std::string& id : splitIds(added)) {
    bool present = false;
    for (const std::string& existing : ids) present = present || existing == id;
    if (!present) ids.push_back(id);
  }
  std::string list;
  for (const std::string& id : ids) {
    if (!list.empty()) list += ',';
    list += id;
  }
  return list;
}

}  // namespace verbora::server
