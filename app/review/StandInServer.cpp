/*
 * Plays the game's web backend inside the process. The constructor turns one level into a whole
 * content document and keeps it as JSON text, while the account, the ranking and the level
 * pictures are made afresh for each request. Later changes to coins or mapLevel therefore show in
 * the next account answer but never in the content. send() picks the answer by looking for a
 * fragment in the URL and finishes the call before it returns, so no call is kept or queued.
 */
#include "app/review/StandInServer.h"

#include "core/StaticData.h"
#include "core/records/AccountRecords.h"
#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"
#include "engine/io/JsonRecord.h"

#include <cairo.h>

#include <cmath>

namespace verbora::review {
namespace {

struct Player {
  const char* name;
  int points;
  int avatar;
};

// Names, points and avatars of the fixed ranking; the fake player sits in it.
constexpr Player kCast[] = {
    {"Maya", 410, 3}, {"Leo", 365, 7},   {"Aiko", 320, 12}, {"Tomas", 290, 5}, {"Priya", 245, 9},
    {"Noah", 180, 2}, {"Ines", 150, 11}, {"Sam", 120, 6},   {"Zara", 85, 4},   {"Omar", 40, 8},
};
// Lies between Priya (245) and Noah (180), which makes the player sixth. The account reports the
// same number as its league_1 points, so both answers agree.
constexpr int kPlayerPoints = 205;

void answer(WebCall& call, long status, std::string text) {
  call.finish(status < 400 ? io::WebResult::Success : io::WebResult::ProtocolError, status,
              std::move(text), status < 400 ? "" : "HTTP/1.1 " + std::to_string(status));
}

bool has(const WebCall& call, std::string_view fragment) {
  return call.url.find(fragment) != std::string::npos;
}

// A small level picture for the gallery: a sky in the level's own hue, a
// sun and two hills, as PNG bytes.
std::string levelPicture(int level) {
  constexpr int kWidth = 270, kHeight = 320;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  const double hue = std::fmod(level * 0.13, 1.0) * 6.0;
  // Turns the hue, 0 to 6 around the colour wheel, into one channel between 0.35 and 0.85. Level 4
  // gives hue 3.12, so offsets 5, 3 and 1 yield 0.85, 0.41 and 0.35, a soft red. Hues repeat after
  // 100 levels.
  auto channel = [hue](double offset) {
    const double k = std::fmod(hue + offset, 6.0);
    return 0.35 + 0.5 * std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
  };
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(sky, 0, channel(5), channel(3), channel(1));
  cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.93, 0.8);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so ours can be dropped here.
  cairo_pattern_destroy(sky);
  cairo_set_source_rgb(cr, 1.0, 0.85, 0.3);
  // The centre stays between x 70 and 199, so with radius 38 the sun never touches the sides;
  // level 4 puts it at 88.
  cairo_arc(cr, 70 + (level * 37) % 130, 90, 38, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.2, 0.55, 0.35);
  // The centre lies 60 below the bottom edge, so only the top 110 pixels of the circle show as a
  // hill.
  cairo_arc(cr, 60, kHeight + 60, 170, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.15, 0.45, 0.3);
  cairo_arc(cr, 230, kHeight + 90, 180, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string png;
  // Cairo hands over the PNG in pieces, so the callback must append, not assign. The surface has
  // to live until this returns.
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace

StandInServer::StandInServer(const LevelData& level, int levelCount) {
  GameJson content;
  for (int i = 1; i <= levelCount; ++i) {
    LevelData copy = level;
    copy.level = i;
    copy.image_url.clear();
    if (copy.theme.empty()) copy.theme = "Under the Sea";
    // send() reads the level number back out of this path, so its "images/level_" part and the
    // final underscore must match the parsing there.
    copy.image_download = "images/level_" + std::to_string(i) + ".png";
    content.levels_info.push_back(copy);
  }
  // Events around today: one running, one about to start, one long over
  // (so not listed); the daily challenges use the same fixture puzzle.
  const io::DateTime today = io::Clock::instance().now();
  auto event = [&level](int id, const char* theme, io::DateTime start, io::DateTime end,
                        const char* reward, int value) {
    GameEvents e;
    e.event_id = id;
    e.grid_type = level.grid_type;
    e.event_reward_type = reward;
    e.event_reward_value = value;
    e.time_given_minutes = 5;
    e.start_date = io::formatDate(start, "ddMMyyyy");
    e.end_date = io::formatDate(end, "ddMMyyyy");
    e.start_time = "0000";
    e.end_time = "2300";
    e.gameplay_theme = theme;
    e.words = level.words;
    return e;
  };
  // Dates are offsets from today, so each event keeps its state whenever the program runs. The
  // first one's id, theme and reward are repeated in TargetWorld::storeWonEvent(); change them
  // together.
  content.events = {
      event(kWonEventId, "Ocean Week", today.addDays(-2), today.addDays(4), "coins", 200),
      event(2, "Sea Life", today.addDays(-1), today.addDays(3), "lens", 3),
      event(3, "Winter Words", today.addDays(2), today.addDays(9), "bullseye", 2),
      event(4, "Autumn Leaves", today.addDays(-20), today.addDays(-12), "coins", 100)};
  // Ids 100 to 102 keep clear of the event ids above. The middle challenge differs in reward and
  // theme.
  for (int i = 0; i < 3; ++i) {
    GameDailyChallenge challenge;
    challenge.event_id = 100 + i;
    challenge.grid_type = level.grid_type;
    challenge.event_reward_type = i == 1 ? "compass" : "coins";
    challenge.gameplay_theme = i == 1 ? "Deep Blue" : "Ocean Life";
    challenge.words = level.words;
    content.dailychallenge.push_back(challenge);
  }
  // Three league prizes for the gallery's league cards (used in turn).
  content.league_rewards = {{1, 100, 2, 0, 0}, {2, 50, 0, 0, 2}, {3, 200, 1, 1, 1}};
  m_content = io::toJson(content);
}

std::string StandInServer::account() const {
  User_data user;
  User_detail& d = user.data;
  d.id = "1";
  d.game_id = std::string(StaticData::Game_ID);
  d.device_id = kDeviceId;
  d.current_league = "1";
  d.league_1 = std::to_string(kPlayerPoints);
  // The coin balance travels in total_stars, and the map level in league_level below.
  d.total_stars = std::to_string(coins);
  d.league_level = std::to_string(mapLevel);
  d.avatar_name = "You";
  d.current_avatar = "avatar_1";
  d.bombs = d.rockets = d.hints = "2";
  d.diamonds = "0";
  d.wins = d.losses = "0";
  return io::toJson(user);
}

std::string StandInServer::leaderboard() const {
  Leaderboard board;
  board.status = "success";
  board.msg = "leaderboard";
  std::vector<LeaderboardInfo> rows;
  bool placed = false;
  auto add = [&rows](std::string name, int points, int avatar, std::string device) {
    LeaderboardInfo row;
    // Taken before the row is pushed, so ranks follow the order of the add calls, starting at 1.
    row.rank = static_cast<int>(rows.size()) + 1;
    row.total_league_points = std::to_string(points);
    row.current_avatar = "avatar_" + std::to_string(avatar);
    row.avatar_name = std::move(name);
    row.current_league = "1";
    row.device_id = std::move(device);
    row.game_id = std::string(StaticData::Game_ID);
    rows.push_back(std::move(row));
  };
  // Relies on kCast being sorted by falling points: the player goes in before the first member
  // with fewer. A tie would put the player after that member, and a score not above the last one's
  // would leave the player out.
  for (const Player& p : kCast) {
    if (!placed && kPlayerPoints > p.points) {
      add("You", kPlayerPoints, 1, kDeviceId);
      board.current_leage_rank = board.all_league_rank = static_cast<int>(rows.size());
      placed = true;
    }
    add(p.name, p.points, p.avatar, std::string("opaque-") + p.name);
  }
  board.current_league_data = rows;
  board.all_league_data = rows;
  return io::toJson(board);
}

void StandInServer::send(std::shared_ptr<WebCall> call) {
  // The first matching fragment wins, whatever the host or method. The POST test must stay behind
  // the named endpoints, or a posted read would get "saved" instead of its data.
  if (has(*call, "remote-config")) {
    answer(*call, 200, std::string(R"({"parent_domain":")") + kBaseUrl + R"(","ad_show":"0"})");
  } else if (has(*call, "healthz")) {
    answer(*call, 200, R"({"status":"ok"})");
  } else if (has(*call, "getmultiplayerrecord.php")) {
    answer(*call, 200, account());
  } else if (has(*call, "verbora_json2")) {
    answer(*call, 200, m_content);
  } else if (has(*call, "getleaderboarddata.php")) {
    answer(*call, 200, leaderboard());
  } else if (has(*call, "getpowers.php")) {
    answer(
        *call, 200,
        R"({"data":{"bombs":"2","rockets":"2","hints":"2","diamonds":"0","wins":"0","losses":"0"}})");
  } else if (has(*call, "images/level_")) {
    const std::string& url = call->url;
    // atoi stops at the dot, so "images/level_12.png" gives 12. The branch's own fragment
    // guarantees an underscore to find.
    const int level = std::atoi(url.c_str() + url.rfind('_') + 1);
    answer(*call, 200, levelPicture(level));
  } else if (call->method == io::HttpMethod::Post) {
    answer(*call, 200, R"({"status":"success","msg":"saved"})");
  } else {
    answer(*call, 404, R"({"status":"error","msg":"not found"})");
  }
}

}  // namespace verbora::review
