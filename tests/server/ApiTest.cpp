// The running server over real sockets, once on SQLite and once on
// PostgreSQL (when VERBORA_TEST_PG_URL is set).

#include "tests/server/TestSupport.h"

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace verbora::server::test {
namespace {

using nlohmann::json;

// Runs the server as a separate process and talks to it over HTTP, once for each storage named by
// the test parameter. The fixture writes a content folder, launches the server on its data folder
// and connects a client to the reported port. A test then registers a device by posting a full
// record, sends further requests and reads the account back to see what was stored. Amounts travel
// as text, so balances are compared as strings. Data folder and database outlive a single server
// within a test, which lets a test restart the server and look for what it kept.
constexpr const char* kNewPlayer =
    R"({"id":"","date":"","game_id":"ntoft_vb_1","device_id":"%s","cust_id":"nimbletoft","game_title":"Verbora",)"
    R"("current_league":"1","league_1":"0","league_2":"0","league_3":"0","league_4":"0","total_stars":"1000",)"
    R"("league_level":"1","sticker_ids":"","avatar_name":"User","current_avatar":"avatar_1","avatar_ids":"avatar_1",)"
    R"("created_at":"","updated_at":"","bombs":"2","rockets":"2","hints":"2","diamonds":"1","wins":"0","losses":"0"})";

// Replaces the two characters of the placeholder with the device name. The name goes into the JSON
// as it stands, so it must need no escaping.
std::string newPlayer(const std::string& device) {
  std::string text = kNewPlayer;
  text.replace(text.find("%s"), 2, device);
  return text;
}

class ApiTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { startServer({}); }

  // May be called again within a test: it replaces the running server by one with other flags on
  // the same data. The flags are taken by value because the storage and folder arguments are
  // appended to them.
  void startServer(std::vector<std::string> extra) {
    if (GetParam() == "postgresql") {
      // Made once per test and kept over restarts, so a second server finds what the first one
      // wrote.
      if (!m_database) m_database = std::make_unique<PostgresDatabase>();
      // The skip only leaves this function, but as it is recorded during SetUp, the test body does
      // not run.
      if (m_database->url().empty())
        GTEST_SKIP() << "VERBORA_TEST_PG_URL is not set; PostgreSQL tests skipped";
      extra.insert(extra.end(), {"--db", m_database->url()});
    }
    // The content must be there before the launch, since the server refuses to start without it
    // unless told otherwise.
    writeFixtureContent(m_folder.path() + "/content");
    extra.insert(extra.end(),
                 {"--data", m_folder.path() + "/data", "--content", m_folder.path() + "/content"});
    m_client.reset();
    // The old process must be gone first: the assignment below would otherwise start the new
    // server while the old one still held the same data folder.
    m_server.reset();
    m_server = std::make_unique<ServerProcess>(extra);
    ASSERT_NE(m_server->port(), 0);
    m_client = std::make_unique<HttpClient>(m_server->port());
  }

  HttpClient& client() { return *m_client; }

  // Returns only the data member of the reply. A wrong status is recorded but does not stop the
  // helper, so a body that is not JSON then makes the parser throw.
  json account(const std::string& device) {
    HttpResponse response =
        client().get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + device);
    EXPECT_EQ(response.status, 200) << response.body;
    return json::parse(response.body)["data"];
  }

  // There is no separate sign-up call: the first full record posted for a device creates the
  // player, with 1000 stars.
  void registerPlayer(const std::string& device) {
    ASSERT_EQ(client().post("/updatecoins.php", newPlayer(device)).status, 200);
  }

  HttpResponse addCoins(const std::string& device, int coins, const std::string& key = "") {
    return addCoinsWith(client(), device, coins, key);
  }

  // Static and given its client, so that writer threads can each use a connection of their own. An
  // empty key sends no header at all, which makes the add an ordinary one.
  static HttpResponse addCoinsWith(HttpClient& http, const std::string& device, int coins,
                                   const std::string& key) {
    std::vector<std::string> headers;
    if (!key.empty()) headers.push_back("Idempotency-Key: " + key);
    return http.post("/updatecoins.php",
                     R"({"game_id":"ntoft_vb_1","device_id":")" + device + R"(","total_stars":")" +
                         std::to_string(coins) + R"("})",
                     headers);
  }

  // Returns the whole reply, because tests need the ranks beside the lists as well as the rows.
  json leaderboard(const std::string& device, int league) {
    HttpResponse response =
        client().get("/getleaderboarddata.php?game_id=ntoft_vb_1&device_id=" + device +
                     "&current_league=" + std::to_string(league));
    EXPECT_EQ(response.status, 200) << response.body;
    return json::parse(response.body);
  }

  // Members are destroyed from the last to the first: client, server, database, folder. The server
  // is thus gone before the storage it uses.
  TempFolder m_folder;
  std::unique_ptr<PostgresDatabase> m_database;
  std::unique_ptr<ServerProcess> m_server;
  std::unique_ptr<HttpClient> m_client;
};

TEST_P(ApiTest, UnknownDeviceRegistersOnceThenReadsAsKnown) {
  // Reading an unknown device still answers 200, which account() checks; only the absent device_id
  // marks it as new.
  json unknown = account("device-a");
  EXPECT_FALSE(unknown.contains("device_id")) << "a new device must read without device_id";

  registerPlayer("device-a");
  json known = account("device-a");
  EXPECT_EQ(known["device_id"], "device-a");
  EXPECT_EQ(known["total_stars"], "1000");
  EXPECT_EQ(known["current_league"], "1");
  EXPECT_EQ(known["league_level"], "1");
  for (const char* key : {"bombs", "rockets", "hints"}) EXPECT_EQ(known[key], "2") << key;
  EXPECT_EQ(known["diamonds"], "1");
  EXPECT_EQ(known["current_avatar"], "avatar_1");
  // The record was posted with an empty id and created_at, so the values found here were filled in
  // by the server.
  EXPECT_FALSE(known["id"].get<std::string>().empty());
  EXPECT_FALSE(known["created_at"].get<std::string>().empty());
}

TEST_P(ApiTest, CoinsArePlainRunningTotalsAndOverspendIsRefused) {
  registerPlayer("device-b");
  // The field total_stars carries a change, not a balance: this route adds it and buystickers
  // subtracts it. 1000 + 50 - 30 gives the 1020 below.
  ASSERT_EQ(addCoins("device-b", 50).status, 200);
  ASSERT_EQ(client()
                .post("/buystickers.php",
                      R"({"game_id":"ntoft_vb_1","device_id":"device-b","total_stars":"30"})")
                .status,
            200);
  EXPECT_EQ(account("device-b")["total_stars"], "1020");

  // One more than the balance of 1020, the smallest spend that must be refused.
  HttpResponse overspend =
      client().post("/buystickers.php",
                    R"({"game_id":"ntoft_vb_1","device_id":"device-b","total_stars":"1021"})");
  EXPECT_EQ(overspend.status, 409);
  EXPECT_EQ(json::parse(overspend.body)["status"], "error");
  EXPECT_EQ(account("device-b")["total_stars"], "1020");

  // Spending the whole balance is allowed and leaves exactly zero.
  ASSERT_EQ(
      client().post("/buystickers.php", R"({"device_id":"device-b","total_stars":"1020"})").status,
      200);
  EXPECT_EQ(account("device-b")["total_stars"], "0");
}

TEST_P(ApiTest, PowerUpsAreAbsoluteAndEmptyFieldsKeepTheirValues) {
  registerPlayer("device-c");
  // Sent values replace the stored ones: 2 bombs become 5, not 7. A "0" is a value and is stored,
  // while the empty diamonds field leaves the registered 1.
  ASSERT_EQ(client()
                .post("/postpowers.php",
                      R"({"device_id":"device-c","bombs":"5","rockets":"0","hints":"7",)"
                      R"("diamonds":"","wins":"3","losses":"1"})")
                .status,
            200);
  HttpResponse powers = client().post("/getpowers.php", R"({"device_id":"device-c"})");
  ASSERT_EQ(powers.status, 200);
  json data = json::parse(powers.body)["data"];
  // The whole object is compared, so an extra field in the reply fails as well.
  EXPECT_EQ(
      data,
      json::parse(
          R"({"bombs":"5","rockets":"0","hints":"7","diamonds":"1","wins":"3","losses":"1"})"));
  // Unlike the coins route, this one does not create an unknown device.
  EXPECT_EQ(client().post("/postpowers.php", R"({"device_id":"nobody","bombs":"1"})").status, 404);
}

TEST_P(ApiTest, ProfileUpdateAddsPointsAndKeepsFieldsSentEmpty) {
  registerPlayer("device-d");
  json before = account("device-d");
  json profile = json::parse(newPlayer("device-d"));
  // The binding is a reference, so this blanks the profile itself; each field not set again below
  // is sent empty.
  for (auto& [key, value] : profile.items()) value = "";
  profile["device_id"] = "device-d";
  profile["id"] = before["id"];
  profile["avatar_name"] = "Ann";
  profile["current_avatar"] = "flag_7";
  profile["league_1"] = "40";
  ASSERT_EQ(client().post("/updatecoins.php", profile.dump()).status, 200);
  // The second post blanks both names to show that the values from the first one stay.
  profile["avatar_name"] = "";
  profile["current_avatar"] = "";
  profile["league_level"] = "2";
  ASSERT_EQ(client().post("/updatecoins.php", profile.dump()).status, 200);

  json after = account("device-d");
  EXPECT_EQ(after["avatar_name"], "Ann");
  EXPECT_EQ(after["current_avatar"], "flag_7");
  // The same profile was posted twice with 40 points in it, and points are added: 0 + 40 + 40.
  EXPECT_EQ(after["league_1"], "80");
  // The level, by contrast, is replaced: 1 became 2, not 3.
  EXPECT_EQ(after["league_level"], "2");
  // An empty amount adds nothing here, whereas buystickers answers 400 to one.
  EXPECT_EQ(after["total_stars"], "1000");
  EXPECT_EQ(after["bombs"], "2");
  EXPECT_EQ(after["created_at"], before["created_at"]);
}

TEST_P(ApiTest, BadRequestsGetJsonErrorsAndChangeNothing) {
  // Most bodies below name this device, so a bad request that was partly applied would show in the
  // final read.
  registerPlayer("device-e");
  struct Case {
    const char* name;
    const char* target;
    std::string body;
    int status;
  };
  // In the UTF-8 case, C3 opens a two-byte sequence that 28 cannot continue. The huge amount does
  // not fit in 32 bits. The oversized body carries 71680 letters and fails on its size, hence 413
  // instead of 400.
  const Case cases[] = {
      {"not JSON", "/updatecoins.php", "{\"device_id\":", 400},
      {"not an object", "/updatecoins.php", "[1,2]", 400},
      {"number instead of text", "/updatecoins.php", R"({"device_id":"device-e","total_stars":50})",
       400},
      {"negative amount", "/updatecoins.php", R"({"device_id":"device-e","total_stars":"-5"})",
       400},
      {"amount with spaces", "/buystickers.php", R"({"device_id":"device-e","total_stars":" 5"})",
       400},
      {"empty spend", "/buystickers.php", R"({"device_id":"device-e","total_stars":""})", 400},
      {"huge amount", "/updatecoins.php", R"({"device_id":"device-e","total_stars":"99999999999"})",
       400},
      {"avatar without number", "/updatecoins.php",
       R"({"device_id":"device-e","current_avatar":"avatar"})", 400},
      {"name too long", "/updatecoins.php",
       R"({"device_id":"device-e","avatar_name":")" + std::string(65, 'x') + "\"}", 400},
      {"invalid UTF-8", "/updatecoins.php",
       "{\"device_id\":\"device-e\",\"avatar_name\":\"\xC3\x28\"}", 400},
      {"missing device", "/postpowers.php", R"({"bombs":"1"})", 400},
      {"oversized body", "/updatecoins.php",
       R"({"device_id":"device-e","sticker_ids":")" + std::string(70 * 1024, 'a') + "\"}", 413},
  };
  for (const Case& c : cases) {
    // Each case gets its own connection, so whatever a bad request does to a connection cannot
    // disturb the next case.
    HttpClient fresh(m_server->port());
    HttpResponse response = fresh.post(c.target, c.body);
    EXPECT_EQ(response.status, c.status) << c.name << ": " << response.body;
    // The parser throws on empty text, so this has to stop the test first.
    ASSERT_FALSE(response.body.empty()) << c.name;
    json error = json::parse(response.body);
    EXPECT_EQ(error["status"], "error") << c.name;
    EXPECT_TRUE(error["msg"].is_string()) << c.name;
  }
  EXPECT_EQ(client().get("/getmultiplayerrecord.php?game_id=x").status, 400);
  EXPECT_EQ(client().get("/updatecoins.php").status, 405);
  // The body alone would be valid and add one star; only the space in the key is wrong. The
  // balance of 1000 below shows that nothing was added.
  EXPECT_EQ(client()
                .post("/updatecoins.php", R"({"device_id":"device-e","total_stars":"1"})",
                      {"Idempotency-Key: has space"})
                .status,
            400);
  json after = account("device-e");
  EXPECT_EQ(after["total_stars"], "1000");
  EXPECT_EQ(after["avatar_name"], "User");
  EXPECT_EQ(after["sticker_ids"], "");
}

TEST_P(ApiTest, IdempotencyKeyAppliesAResendOnceButEqualUpdatesTwice) {
  registerPlayer("device-f");
  HttpResponse first = addCoins("device-f", 10, "key-1");
  HttpResponse resend = addCoins("device-f", 10, "key-1");
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(resend.status, 200);
  // The resend gets the first answer again, not a new one computed from the current balance.
  EXPECT_EQ(resend.body, first.body);
  EXPECT_EQ(account("device-f")["total_stars"], "1010");

  ASSERT_EQ(addCoins("device-f", 10).status, 200);
  ASSERT_EQ(addCoins("device-f", 10).status, 200);
  ASSERT_EQ(addCoins("device-f", 10, "key-2").status, 200);
  ASSERT_EQ(addCoins("device-f", 10, "key-3").status, 200);
  // Two adds without a key and two with new keys all count: 1010 + 4 * 10.
  EXPECT_EQ(account("device-f")["total_stars"], "1050");

  // A key belongs to one request: reusing it for another body is refused.
  EXPECT_EQ(addCoins("device-f", 99, "key-1").status, 422);
  // A refused spend keeps nothing under its key: once affordable, its resend applies.
  const std::string spend = R"({"device_id":"device-f","total_stars":"1060"})";
  // The balance is 1050, ten short of the spend; the next add brings it to exactly 1060.
  EXPECT_EQ(client().post("/buystickers.php", spend, {"Idempotency-Key: spend-1"}).status, 409);
  ASSERT_EQ(addCoins("device-f", 10).status, 200);
  EXPECT_EQ(client().post("/buystickers.php", spend, {"Idempotency-Key: spend-1"}).status, 200);
  // The balance is already 0, so a new spend would get 409. The 200 shows that the key's earlier
  // answer is repeated.
  EXPECT_EQ(client().post("/buystickers.php", spend, {"Idempotency-Key: spend-1"}).status, 200);
  EXPECT_EQ(account("device-f")["total_stars"], "0");
}

TEST_P(ApiTest, LeaderboardIsOrderedBoundedAndMasksOtherPlayers) {
  startServer({"--leaderboard-limit", "3"});
  // Registered in order p0..p4; p1 and p2 tie, so the earlier one ranks first.
  const int points[] = {10, 50, 50, 30, 5};
  for (int i = 0; i < 5; ++i) {
    std::string device = "p" + std::to_string(i);
    registerPlayer(device);
    ASSERT_EQ(client()
                  .post("/updatecoins.php", R"({"device_id":")" + device + R"(","league_1":")" +
                                                std::to_string(points[i]) + R"("})")
                  .status,
              200);
  }
  // Moves p3 to league 2 and gives it one point there. Its total over the leagues becomes 30 + 1 =
  // 31, while league 2 counts only the 1.
  ASSERT_EQ(
      client()
          .post("/updatecoins.php", R"({"device_id":"p3","current_league":"2","league_2":"1"})")
          .status,
      200);

  json board = leaderboard("p4", 1);
  json all = board["all_league_data"];
  ASSERT_EQ(all.size(), 4u) << "top 3 plus the requester's own row";
  EXPECT_EQ(all[0]["total_league_points"], "50");
  EXPECT_EQ(all[1]["total_league_points"], "50");
  EXPECT_EQ(all[2]["total_league_points"], "31");
  EXPECT_EQ(all[3]["device_id"], "p4");
  // The totals in order are 50, 50, 31, 10 and 5. The added row keeps its true rank of 5 although
  // it is fourth in the list.
  EXPECT_EQ(all[3]["rank"], 5);
  EXPECT_EQ(board["all_league_rank"], 5);
  std::set<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    std::string id = all[i]["device_id"];
    EXPECT_EQ(id.rfind("p", 0), 0u);
    // The real ids, such as p0, have two characters, so the length tells an opaque id from a real
    // one.
    EXPECT_GT(id.size(), 10u) << "other players must carry an opaque id, not a device id: " << id;
    EXPECT_EQ(all[i]["rank"], i + 1);
    shown.insert(id);
  }
  EXPECT_EQ(shown.size(), 3u);
  // The opaque ids are stable between reads, and the tie keeps its order.
  json again = leaderboard("p4", 1)["all_league_data"];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again[i]["device_id"], all[i]["device_id"]);

  // p1's own view shows its real id in place, not appended.
  json own = leaderboard("p1", 1)["all_league_data"];
  ASSERT_EQ(own.size(), 3u);
  // p1 ties with p2 at 50 points and registered earlier, so it leads.
  EXPECT_EQ(own[0]["device_id"], "p1");
  EXPECT_EQ(own[1]["device_id"], all[1]["device_id"]);

  // League 1 now holds p0, p1, p2, p4; league 2 holds p3 alone, ranked by its league_2 points.
  json league2 = leaderboard("p3", 2);
  ASSERT_EQ(league2["current_league_data"].size(), 1u);
  EXPECT_EQ(league2["current_league_data"][0]["device_id"], "p3");
  EXPECT_EQ(league2["current_league_data"][0]["total_league_points"], "1");
  EXPECT_EQ(league2["current_leage_rank"], 1);
  // Within league 1 the order is p1, p2, p0, p4, so p4 is fourth here but fifth overall.
  EXPECT_EQ(leaderboard("p4", 1)["current_leage_rank"], 4);
  // A requester without an account gets the top 3 and no row of its own.
  EXPECT_EQ(leaderboard("nobody", 1)["all_league_data"].size(), 3u);
}

TEST_P(ApiTest, ContentDocumentHasAbsolutePicturesEtagAndGzip) {
  HttpResponse plain = client().get("/verbora_json2");
  ASSERT_EQ(plain.status, 200);
  json document = json::parse(plain.body);
  // The port differs from run to run, so the expected address is built from the running server.
  // Relative picture names get this prefix; an address that is already absolute stays as it is.
  std::string base = "http://127.0.0.1:" + std::to_string(m_server->port()) + "/";
  EXPECT_EQ(document["levels_info"][0]["image_url"], base + "images/a.png");
  EXPECT_EQ(document["levels_info"][0]["image_download"], base + "images/b.png");
  EXPECT_EQ(document["levels_info"][1]["image_url"], "https://cdn.example/c.png");
  const std::string tag = plain.headers["etag"];
  // Has to stop the test on an empty tag, because front() needs at least one character. A weak tag
  // would begin with W/ instead of a quote.
  ASSERT_FALSE(tag.empty());
  EXPECT_EQ(tag.front(), '"') << "a strong ETag";

  EXPECT_EQ(client().get("/verbora_json2", {"If-None-Match: " + tag}).status, 304);
  EXPECT_EQ(client().get("/verbora_json2", {"If-None-Match: \"other\""}).status, 200);

  HttpResponse gzipped = client().get("/verbora_json2", {"Accept-Encoding: gzip, deflate"});
  ASSERT_EQ(gzipped.status, 200);
  EXPECT_EQ(gzipped.headers["content-encoding"], "gzip");
  // The compressed body has different bytes, so a strong tag must differ too; otherwise a cache
  // could mix up the two forms.
  EXPECT_NE(gzipped.headers["etag"], tag);
  ASSERT_GE(gzipped.body.size(), 2u);
  // Every gzip stream begins with the bytes 1f 8b, so the body really is compressed and not merely
  // labelled so.
  EXPECT_EQ(static_cast<unsigned char>(gzipped.body[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(gzipped.body[1]), 0x8b);
  EXPECT_EQ(client()
                .get("/verbora_json2",
                     {"Accept-Encoding: gzip", "If-None-Match: " + gzipped.headers["etag"]})
                .status,
            304);
  // A quality of 0 means that gzip is not accepted, so merely finding the word in the header must
  // not switch compression on.
  EXPECT_TRUE(client()
                  .get("/verbora_json2", {"Accept-Encoding: gzip;q=0"})
                  .headers.count("content-encoding") == 0);

  HttpResponse picture = client().get("/images/a.png");
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.headers["content-type"], "image/png");
  // The second path would lead to a route that answers 200 if its dots were resolved, and
  // %2e%2e%2f is an encoded ../ step. The third fails on its ending.
  for (const char* escape : {"/images/..%2Fverbora_json2", "/images/../verbora_json2",
                             "/images/a.png.txt", "/images/%2e%2e%2fetc.png"}) {
    EXPECT_EQ(client().get(escape).status, 404) << escape;
  }
}

TEST_P(ApiTest, RemoteConfigurationAndOperationsRoutes) {
  HttpResponse config = client().get("/remote-config");
  ASSERT_EQ(config.status, 200);
  json values = json::parse(config.body);
  EXPECT_EQ(values["parent_domain"], "http://127.0.0.1:" + std::to_string(m_server->port()) + "/");
  for (const char* key : {"ad_show", "appopen_android_mobile", "interstitial_android_mobile",
                          "rewarded_android_mobile", "banner_android_mobile"}) {
    ASSERT_TRUE(values[key].is_string()) << key;
  }
  // The unit id comes from the configuration just read, so this also checks that the two routes
  // agree.
  std::string unit = values["rewarded_android_mobile"];
  json creative = json::parse(client().get("/house-ads/" + unit).body);
  EXPECT_EQ(creative["unit_id"], unit);
  EXPECT_TRUE(creative["duration_seconds"].is_number());
  EXPECT_EQ(client().get("/house-ads/no-such-unit").status, 404);
  EXPECT_EQ(client().get("/healthz").status, 200);
  // Sent before the metrics are read. It is this test's only request to that route on a newly
  // started server, hence the count of 1 below.
  client().get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=zz");
  HttpResponse metrics = client().get("/metrics");
  EXPECT_NE(
      metrics.body.find("verbora_requests_total{route=\"getmultiplayerrecord\",status=\"200\"} 1"),
      std::string::npos)
      << metrics.body.substr(0, 400);
  // The +Inf bucket counts requests of whatever duration, so the single health check above appears
  // in it.
  EXPECT_NE(
      metrics.body.find("verbora_request_duration_seconds_bucket{route=\"healthz\",le=\"+Inf\"} 1"),
      std::string::npos);
}

TEST_P(ApiTest, MissingContentFolderStillServesWith503ForTheDocument) {
  m_client.reset();
  m_server.reset();
  // Uses a data folder of its own and a content folder that was never written.
  std::vector<std::string> arguments = {"--data", m_folder.path() + "/data2", "--content",
                                        m_folder.path() + "/none"};
  if (m_database) arguments.insert(arguments.end(), {"--db", m_database->url()});
  // Without the flag the server refuses to start rather than answer 503 for good.
  std::vector<std::string> refused = {std::string(VERBORA_BIN_DIR) + "/verbora-server", "--port",
                                      "0", "--host", "127.0.0.1"};
  refused.insert(refused.end(), arguments.begin(), arguments.end());
  // Run directly instead of through ServerProcess, because what matters here is the exit code, 2.
  EXPECT_EQ(testsupport::runProgram(refused, 60), 2);
  arguments.push_back("--allow-empty-content");
  m_server = std::make_unique<ServerProcess>(arguments);
  ASSERT_NE(m_server->port(), 0);
  // The fixture's client was dropped with its server, and the new server has its own port.
  HttpClient fresh(m_server->port());
  HttpResponse document = fresh.get("/verbora_json2");
  EXPECT_EQ(document.status, 503);
  EXPECT_EQ(json::parse(document.body)["status"], "error");
  EXPECT_EQ(fresh.get("/healthz").status, 200);
}

TEST_P(ApiTest, TerminationLosesNoAcknowledgedWrite) {
  registerPlayer("device-g");
  constexpr int kWriters = 8;
  constexpr int kWritesEach = 200;
  // Both flags are shared by the writer threads and this one, hence atomic.
  std::atomic<int> acknowledged{0};
  std::atomic<bool> signalled{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The writer's number is captured by value because the loop goes on changing it; the rest is
    // captured by reference and outlives the threads, which are joined below.
    writers.emplace_back([&, w] {
      HttpClient writer(m_server->port());
      for (int i = 0; i < kWritesEach; ++i) {
        HttpResponse response =
            addCoinsWith(writer, "device-g", 1, "w" + std::to_string(w) + "-" + std::to_string(i));
        // A failure before the signal just moves on to the next add; after the signal it ends the
        // writer.
        if (response.status == 200) {
          acknowledged++;
        } else if (signalled) {
          break;
        }
      }
    });
  }
  while (acknowledged < kWriters * 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Set before the server is stopped, so that writers take the failures that follow as the end and
  // do not run through their remaining adds.
  signalled = true;
  EXPECT_EQ(m_server->terminate(), 0);
  for (auto& thread : writers) thread.join();
  // With all 1600 adds answered, the stop would not have met any write under way.
  ASSERT_LT(acknowledged.load(), kWriters * kWritesEach)
      << "the shutdown came too late to test anything";

  // Starts on the same data folder and database, so the balance read next is what the stopped
  // server had stored.
  startServer({});
  // Every acknowledged write is kept; at most the one request each writer
  // had in flight may have been applied without its answer arriving.
  int applied = std::stoi(account("device-g")["total_stars"].get<std::string>()) - 1000;
  EXPECT_GE(applied, acknowledged.load());
  // With 8 writers, the balance may exceed the acknowledged sum by at most 8.
  EXPECT_LE(applied, acknowledged.load() + kWriters);
}

// The parameter also becomes the end of the test's name, so it may hold only letters, digits and
// underscores. startServer compares it with "postgresql"; another value runs without the --db
// flag.
INSTANTIATE_TEST_SUITE_P(Storage, ApiTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace verbora::server::test
