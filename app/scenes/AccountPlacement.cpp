/*
 * Creates an account at a chosen level with up to three exchanges: read the device's record, read
 * the content, post the new record. Each step returns its own message on failure and stops the
 * rest, so the post is reached when the device is unknown and the level exists. The exchanges
 * share one blocking helper that retries and hands back the last answer.
 */
#include "app/scenes/AccountPlacement.h"

#include "core/LeagueRanges.h"
#include "core/StaticData.h"
#include "core/records/AccountRecords.h"
#include "core/records/ContentRecords.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/WebClient.h"
#include "engine/io/WebRequest.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace verbora::scenes {

namespace {

constexpr auto kRequestTimeout = std::chrono::seconds(30);
constexpr int kAttempts = 5;

struct Answer {
  bool ok = false;
  long status = 0;
  std::string text;
  std::string error;
};

// One request to its end; a connection failure or a 5xx answer is tried
// again after 0.5, 1, 2 and 4 s.
Answer send(const std::function<std::shared_ptr<io::WebRequest>()>& make) {
  Answer answer;
  auto wait = std::chrono::milliseconds(500);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // The factory runs again for each attempt, so a retry starts with a fresh request instead of
    // one that is already done.
    std::shared_ptr<io::WebRequest> request = make();
    request->setTimeout(kRequestTimeout);
    io::WebClient& client = io::WebClient::instance();
    client.send(request);
    while (!request->isDone()) client.pollFor(std::chrono::milliseconds(10));
    answer.status = request->status();
    answer.text = request->text();
    answer.error = request->error();
    answer.ok = request->result() == io::WebResult::Success;
    // Status 0 means that no HTTP answer came. A 4xx is returned at once, since repeating the same
    // request would not change it.
    const bool retry = !answer.ok && (answer.status == 0 || answer.status >= 500);
    // The last attempt leaves before the sleep, so five attempts have four waits, 7.5 s together.
    if (!retry || attempt == kAttempts) break;
    std::this_thread::sleep_for(wait);
    // The cap matters once kAttempts grows: a sixth attempt would wait 4 s again, not 8.
    wait = std::min(wait * 2, std::chrono::milliseconds(4000));
  }
  return answer;
}

}  // namespace

std::string placeNewAccount(const std::string& serverUrl, const std::string& deviceId, int level) {
  const Answer known = send([&] {
    return io::WebRequest::get(serverUrl + "getmultiplayerrecord.php?game_id=" +
                               std::string(StaticData::Game_ID) + "&device_id=" + deviceId);
  });
  if (!known.ok) return "the account could not be read: " + known.error;
  // Without exceptions, bad JSON yields a discarded value, which the next line turns into a
  // message.
  const io::Json account = io::Json::parse(known.text, nullptr, /*allow_exceptions=*/false);
  if (account.is_discarded()) return "the account answer is not JSON";
  if (hasDeviceId(account)) {
    return "device " + deviceId + " already has an account; --from-level places only a fresh one";
  }

  const Answer content = send([&] { return io::WebRequest::get(serverUrl + "verbora_json2"); });
  GameJson document;
  std::string error;
  if (!content.ok) return "the content could not be read: " + content.error;
  if (!io::fromJson(content.text, document, &error)) return "the content is not readable: " + error;
  const std::size_t levels = document.levels_info.size();
  // Levels count from 1, so the upper test alone would let 0 through. With 200 levels, 1 to 200
  // pass and 201 is refused.
  if (level < 1 || static_cast<std::size_t>(level) > levels) {
    return "level " + std::to_string(level) + " is not in the content (" + std::to_string(levels) +
           " levels)";
  }
  // Worked out after the range check, so the level is known to lie within the levels the leagues
  // are built from.
  const int league = leagueHolding(namedLeagues(levels, {}), level);

  // The record the game creates for a new player, at `level`.
  User_detail user;
  user.game_id = std::string(StaticData::Game_ID);
  user.device_id = deviceId;
  user.cust_id = std::string(StaticData::cust_id);
  user.game_title = std::string(StaticData::Game_title);
  user.current_league = std::to_string(league);
  user.league_1 = user.league_2 = user.league_3 = user.league_4 = "0";
  user.total_stars = "1000";
  user.league_level = std::to_string(level);
  user.avatar_name = "User";
  user.current_avatar = "avatar_1";
  user.avatar_ids = "avatar_1";
  user.bombs = user.rockets = user.hints = "2";
  user.diamonds = "1";
  user.wins = user.losses = "0";
  // Serialised once, outside the factory, so a retry posts the same bytes. The lambda may capture
  // by reference because send() finishes before it returns.
  const std::string body = io::toJson(user);
  const Answer created = send([&] {
    auto request = io::WebRequest::post(serverUrl + "updatecoins.php", body, "application/json");
    request->setHeader("Content-Type", "application/json");
    return request;
  });
  if (!created.ok) return "the account could not be created: " + created.error + " " + created.text;
  return {};
}

}  // namespace verbora::scenes
