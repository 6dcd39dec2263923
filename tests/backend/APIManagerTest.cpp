#include "backend/APIManager.h"

#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/ErrorManager.h"
#include "core/LogManager.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "tests/support/FakeTransport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

namespace verbora {
namespace {

using testing::FakeTransport;
using ::testing::HasSubstr;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kBase = "http://backend.test/api/";

// A stand-in server that knows devices once they registered.
struct FakeServer {
  bool registered = false;
  bool probeReachable = true;
  std::map<std::string, int> failuresLeft;  // path fragment -> answers of 503 still to give

  void operator()(WebCall& call) {
    for (auto& [fragment, left] : failuresLeft) {
      if (left > 0 && call.url.find(fragment) != std::string::npos) {
        --left;
        testing::answer(call, 503, R"({"status":"error"})");
        return;
      }
    }
    if (call.url.find("healthz") != std::string::npos) {
      if (probeReachable)
        testing::answer(call, 200, "{}");
      else
        testing::refuseConnection(call);
    } else if (call.url.find("getmultiplayerrecord.php") != std::string::npos) {
      testing::answer(
          call, 200,
          registered
              ? R"({"data":{"device_id":"dev 1&x","total_stars":"1000","current_league":"1"}})"
              : R"({"status":"not_found","data":{}})");
    } else if (call.url.find("updatecoins.php") != std::string::npos) {
      registered = true;
      testing::answer(call, 200, R"({"status":"success"})");
    } else if (call.url.find("verbora_json2") != std::string::npos) {
      testing::answer(call, 200, R"({"levels_info":[{"level":1}],"events":[]})");
    } else if (call.url.find("getleaderboarddata.php") != std::string::npos) {
      testing::answer(call, 200, R"({"status":"success","current_leage_rank":3})");
    } else {
      testing::answer(call, 200, R"({"status":"success"})");
    }
  }
};

class APIManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport.respond = [this](WebCall& call) { server(call); };
    engine.scenes().registerScene(Scenes::kStartupIndex, "Startup", [](engine::Engine&) {});
    engine.scenes().registerScene(Scenes::kGameIndex, "Game", [](engine::Engine&) {});
    engine::Node& services = engine.createNode("Services");
    engine.keepAcrossScenes(services);
    LogManager& logs = services.addComponent<LogManager>();
    logs.isDebug = true;
    api = &services.addComponent<APIManager>();
    api->uuid = "dev 1&x";
    api->probeURL = "http://backend.test/healthz";
    api->setTransport(&transport);
    io::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    subscriptions += ActionsContainer::onGameDataReceived.subscribe([this] { ++gameData; });
    subscriptions +=
        ActionsContainer::OnLeaderboardInitialized.subscribe([this] { ++leaderboard; });
    subscriptions += ActionsContainer::OnTemplateDataReceived.subscribe([this] { ++templateData; });
    engine.frame(kFrame);  // start(): the log switch and the device id
  }
  void TearDown() override {
    io::setLogSink({});
    io::setDebugLogging(false);
  }

  // Runs frames until `done` holds, at most `seconds` of virtual time.
  bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      engine.frame(kFrame);
    }
    return done();
  }
  bool logged(std::string_view text) const {
    for (const auto& line : logLines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  engine::Engine engine;
  FakeTransport transport;
  FakeServer server;
  APIManager* api = nullptr;
  std::vector<std::string> logLines;
  engine::SubscriptionSet subscriptions;
  int gameData = 0;
  int leaderboard = 0;
  int templateData = 0;
};

TEST_F(APIManagerTest, UnknownDeviceRegistersOnceThenReachesTemplateData) {
  ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
  ASSERT_TRUE(runUntil([&] { return templateData > 0; }));

  const auto registrations = transport.callsTo("updatecoins.php");
  ASSERT_EQ(registrations.size(), 1u);
  User_detail sent;
  ASSERT_TRUE(io::fromJson(registrations[0]->body, sent));
  EXPECT_EQ(sent.device_id, "dev 1&x");
  EXPECT_EQ(sent.total_stars, "1000");
  EXPECT_EQ(sent.bombs, "2");
  EXPECT_EQ(sent.diamonds, "1");
  EXPECT_EQ(sent.current_league, "1");
  EXPECT_EQ(sent.current_avatar, "avatar_1");
  EXPECT_EQ(sent.id, "");
  EXPECT_THAT(registrations[0]->body,
              ::testing::StartsWith(R"({"id":"","date":"","game_id":"ntoft_vb_1")"));
  EXPECT_EQ(registrations[0]->header("Content-Type"), "application/json");
  EXPECT_FALSE(registrations[0]->header("Idempotency-Key").empty());

  const auto reads = transport.callsTo("getmultiplayerrecord.php");
  ASSERT_EQ(reads.size(), 2u);
  // Query values are encoded, so the device id cannot add a parameter.
  EXPECT_EQ(reads[0]->url, std::string(kBase) +
                               "getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=dev%201%26x");
  EXPECT_EQ(api->myUser().data.total_stars, "1000");
  EXPECT_EQ(api->gameJson().levels_info.size(), 1u);
  EXPECT_EQ(api->usersLeaderboardData.current_leage_rank, 3);
  EXPECT_EQ(transport.callsTo("getleaderboarddata.php")[0]->url,
            std::string(kBase) +
                "getleaderboarddata.php?game_id=ntoft_vb_1&device_id=dev%201%26x&current_league=1");
  EXPECT_EQ(gameData, 1);
  EXPECT_EQ(leaderboard, 1);
  EXPECT_EQ(templateData, 1);
  EXPECT_TRUE(logged("Create UserData is: {"));
  EXPECT_TRUE(logged("Create User Success: "));
  EXPECT_TRUE(logged("URL path: http://backend.test/api/getmultiplayerrecord.php"));
}

// The account copy follows every update sent, so copying it into the game
// state again (after a ranking refresh on the home screen) keeps the coins,
// points, level and counts the player earned since start-up.
TEST_F(APIManagerTest, TheAccountCopyFollowsTheUpdatesItSends) {
  server.registered = true;
  ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
  ASSERT_TRUE(runUntil([&] { return templateData > 0; }));
  ASSERT_EQ(api->myUser().data.total_stars, "1000");

  api->addCoin(15);
  BuyDatas spend;
  spend.total_stars = "40";
  api->BuyDataItems(spend);
  User_detail profile;
  profile.league_1 = "15";
  profile.league_level = "2";
  profile.avatar_name = "";  // sent empty: keeps the stored name
  api->UpdateUserProfile(profile);
  api->UpdateUserProfile(profile);  // two genuine wins add twice
  Set_User_PowerUps counts;
  counts.bombs = "3";
  counts.hints = "0";
  api->SetPowerUpsData(counts);

  const User_detail& account = api->myUser().data;
  EXPECT_EQ(account.total_stars, "975");
  EXPECT_EQ(account.league_1, "30");
  EXPECT_EQ(account.league_level, "2");
  EXPECT_EQ(account.current_league, "1");
  EXPECT_EQ(account.bombs, "3");
  EXPECT_EQ(account.hints, "0");
  EXPECT_EQ(account.device_id, "dev 1&x");

  // A spend larger than the copy's balance cannot take it below zero.
  spend.total_stars = "5000";
  api->BuyDataItems(spend);
  EXPECT_EQ(api->myUser().data.total_stars, "0");
}

TEST_F(APIManagerTest, EmptyDeviceIdCountsAsKnownAbsentAsNew) {
  struct Case {
    const char* answer;
    std::size_t registrations;
  };
  for (const Case& c : {Case{R"({"data":{"device_id":""}})", 0},
                        Case{R"({"data":{"device_id":null}})", 1}, Case{R"({"data":{}})", 1}}) {
    transport.calls.clear();
    transport.respond = [&](WebCall& call) {
      if (call.url.find("getmultiplayerrecord") != std::string::npos)
        testing::answer(call, 200, c.answer);
      else if (call.url.find("updatecoins") == std::string::npos)
        server(call);
      // Only whether the registration is sent matters; refusing it leaves
      // the outbox empty for the next case.
      else
        testing::answer(call, 400, R"({"status":"error","msg":"refused"})");
    };
    api->baseURL = kBase;
    api->GetUser();
    runUntil(
        [&] {
          return !transport.callsTo("verbora_json2").empty() ||
                 !transport.callsTo("updatecoins").empty();
        },
        2);
    EXPECT_EQ(transport.callsTo("updatecoins.php").size(), c.registrations) << c.answer;
  }
}

TEST_F(APIManagerTest, OfflineProbeBacksOffFromTwoSecondsAndRequestsNothingElse) {
  server.probeReachable = false;
  ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
  engine.runFor(7.0, kFrame);
  // One probe at once, then waits of 1-2 s, 2-4 s, 4-8 s: three or four
  // probes in 7 s, never the dozens of a loop without a wait.
  EXPECT_GE(transport.calls.size(), 3u);
  EXPECT_LE(transport.calls.size(), 4u);
  EXPECT_EQ(transport.callsTo("healthz").size(), transport.calls.size());
  engine.runFor(120.0, kFrame);
  // The wait is capped at 30 s (drawn from 15 to 30 s): 127 s hold 8 to 12
  // probes, where a fixed 2 s would make 64.
  EXPECT_LE(transport.calls.size(), 12u);
  EXPECT_GE(transport.calls.size(), 8u);
  EXPECT_TRUE(logged("Internet error: Couldn't connect to server"));

  server.probeReachable = true;
  ASSERT_TRUE(runUntil([&] { return templateData > 0; }));
}

TEST_F(APIManagerTest, HttpErrorOnProbeStillCountsAsConnected) {
  transport.respond = [&](WebCall& call) {
    if (call.url.find("healthz") != std::string::npos)
      testing::answer(call, 500, "");
    else
      server(call);
  };
  ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
  EXPECT_TRUE(runUntil([&] { return templateData > 0; }));
}

TEST_F(APIManagerTest, FailedUpdateIsResentWithBackoffAndTheSameKey) {
  server.registered = true;
  server.failuresLeft["buystickers.php"] = 4;
  std::vector<double> sentAt;
  transport.respond = [&](WebCall& call) {
    if (call.url.find("buystickers") != std::string::npos)
      sentAt.push_back(engine.clock().realtime());
    server(call);
  };
  api->baseURL = kBase;
  BuyDatas spend;
  spend.game_id = "ntoft_vb_1";
  spend.device_id = api->uuid;
  spend.total_stars = "50";
  api->BuyDataItems(spend);
  ASSERT_TRUE(runUntil([&] { return logged("Item Buy success: "); }, 60));

  const auto attempts = transport.callsTo("buystickers.php");
  ASSERT_EQ(attempts.size(), 5u);
  const std::string key = attempts[0]->header("Idempotency-Key");
  EXPECT_EQ(key.size(), 32u);
  for (const auto& attempt : attempts) {
    EXPECT_EQ(attempt->header("Idempotency-Key"), key);
    EXPECT_EQ(attempt->body, attempts[0]->body);
  }
  EXPECT_THAT(attempts[0]->body, HasSubstr(R"("total_stars":"50")"));
  // Waits drawn from half to all of 1, 2, 4 and 8 s between the attempts,
  // each behind a connectivity probe.
  const double steps[] = {1.0, 2.0, 4.0, 8.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(sentAt[i + 1] - sentAt[i], steps[i] / 2 - kFrame) << i;
    EXPECT_LE(sentAt[i + 1] - sentAt[i], steps[i] + 3 * kFrame) << i;
  }
  EXPECT_GE(transport.callsTo("healthz").size(), 4u);
  EXPECT_TRUE(logged("Failed to BuyData Items: HTTP/1.1 503"));

  // A second logical update gets a key of its own.
  api->addCoin(50);
  ASSERT_TRUE(runUntil([&] { return !transport.callsTo("updatecoins.php").empty(); }, 1));
  const auto award = transport.callsTo("updatecoins.php")[0];
  EXPECT_NE(award->header("Idempotency-Key"), key);
  EXPECT_THAT(award->body, HasSubstr(R"("total_stars":"50")"));
}

TEST_F(APIManagerTest, PermanentRefusalStopsButTimeoutsAndThrottlingAreRetried) {
  struct Case {
    long status;
    std::size_t attemptsAfterTenSeconds;
  };
  // Waits of at least 0.5 + 1 + 2 = 3.5 s and at most 1 + 2 + 4 = 7 s come
  // before the fourth attempt, the fifth after at least 7.5 s: four or five
  // attempts in ten seconds.
  for (const Case& c :
       {Case{409, 1}, Case{400, 1}, Case{404, 1}, Case{408, 4}, Case{429, 4}, Case{500, 4}}) {
    transport.calls.clear();
    transport.respond = [&](WebCall& call) {
      testing::answer(call, c.status, R"({"status":"error"})");
    };
    api->baseURL = kBase;
    api->SetPowerUpsData(Set_User_PowerUps{"someone else", "3", "2", "1", "0", "0", "0"});
    engine.runFor(10.0, kFrame);
    const auto attempts = transport.callsTo("postpowers.php");
    EXPECT_GE(attempts.size(), c.attemptsAfterTenSeconds) << c.status;
    EXPECT_LE(attempts.size(), c.attemptsAfterTenSeconds == 1 ? 1u : 5u) << c.status;
    ASSERT_FALSE(attempts.empty());
    EXPECT_THAT(attempts[0]->body, ::testing::StartsWith(R"({"device_id":"dev 1&x","bombs":"3")"));
    EXPECT_EQ(api->outbox().empty(), c.attemptsAfterTenSeconds == 1)
        << "a refused update leaves the outbox";
    // The server takes it in the end, so the next case starts empty.
    transport.respond = [&](WebCall& call) { server(call); };
    ASSERT_TRUE(runUntil([&] { return api->outbox().empty(); }, 40));
    api->stopAllTasks();
    api->cancelInvoke();
  }
}

TEST_F(APIManagerTest, NamesOutsideAsciiAreSentAsUtf8) {
  api->baseURL = kBase;
  User_detail profile;
  profile.device_id = api->uuid;
  profile.avatar_name = "Zoë 日本";
  api->UpdateUserProfile(profile);
  const auto sent = transport.callsTo("updatecoins.php");
  ASSERT_EQ(sent.size(), 1u);
  User_detail received;
  ASSERT_TRUE(io::fromJson(sent[0]->body, received));
  EXPECT_EQ(received.avatar_name, "Zoë 日本");
  EXPECT_THAT(sent[0]->body, HasSubstr("Zo\xC3\xAB"));
}

TEST_F(APIManagerTest, LeaderboardRefreshInTheGameSceneSkipsTemplateData) {
  server.registered = true;
  api->baseURL = kBase;
  engine.scenes().loadScene(Scenes::kGameIndex);
  engine.frame(kFrame);
  ASSERT_EQ(engine.scenes().activeSceneIndex(), Scenes::kGameIndex);
  api->GetLeaderboardData();
  ASSERT_TRUE(runUntil([&] { return leaderboard > 0; }));
  engine.runFor(0.5, kFrame);
  EXPECT_EQ(templateData, 0);
}

TEST_F(APIManagerTest, PowerUpsReadIsGatedByTheLeaderboard) {
  int leaderboardFailures = 2;
  transport.respond = [&](WebCall& call) {
    if (call.url.find("getleaderboarddata") != std::string::npos && leaderboardFailures-- > 0) {
      testing::refuseConnection(call);
    } else {
      server(call);
    }
  };
  api->baseURL = kBase;
  api->GetPowerUpsData();
  engine.runFor(3.0, kFrame);
  EXPECT_TRUE(transport.callsTo("getpowers.php").empty());  // two failed gates, 2 s apart
  ASSERT_TRUE(runUntil([&] { return templateData > 0; }, 5));
  const auto read = transport.callsTo("getpowers.php");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->body, R"({"device_id":"dev 1&x"})");
  EXPECT_TRUE(logged("Failed to get Leaderboard data: Couldn't connect to server"));
  EXPECT_TRUE(logged("PowerUpsData success: "));
}

// An account read that fails with a server error (or garbage) is asked
// again after a growing wait, never at once: a minute of a 500 stays within
// a handful of requests.
TEST_F(APIManagerTest, FailingReadsWaitInsteadOfAskingAgainAtOnce) {
  struct Case {
    const char* fragment;
    long status;
    const char* text;
  };
  for (const Case& c : {Case{"getmultiplayerrecord", 500, "{}"}, Case{"verbora_json2", 503, "{}"},
                        Case{"getmultiplayerrecord", 200, "<html>garbage"}}) {
    SCOPED_TRACE(c.fragment);
    transport.calls.clear();
    server.registered = true;
    transport.respond = [&](WebCall& call) {
      if (call.url.find(c.fragment) != std::string::npos)
        testing::answer(call, c.status, c.text);
      else
        server(call);
    };
    ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
    engine.runFor(60.0, kFrame);
    // Waits from 2 s doubling to 30 s, each half to all of its step: the
    // shortest draws (1, 2, 4, 8, 15, 15, 15 s) allow eight tries in a
    // minute, the longest (2, 4, 8, 16, 30 s) still make four; each try is
    // one probe and one read, plus the reads before the failing one.
    EXPECT_LE(transport.callsTo(c.fragment).size(), 8u);
    EXPECT_GE(transport.callsTo(c.fragment).size(), 4u);
    EXPECT_LE(transport.calls.size(), 20u);
    EXPECT_EQ(templateData, 0);
    api->stopAllTasks();
    api->cancelInvoke();
  }
}

// The outbox is on disk before the first attempt, survives the end of the
// process, and is sent with the same key before the next start-up reads the
// account; once answered it is gone from the file.
TEST(APIManagerOutboxTest, PendingUpdatesSurviveARestartAndGoBeforeTheAccountRead) {
  const auto root = std::filesystem::path(::testing::TempDir()) /
                    ("verbora-outbox-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  io::DataFolder folder(root);
  FakeServer server;
  server.registered = true;
  server.probeReachable = false;
  FakeTransport transport;
  bool serverUp = false;
  transport.respond = [&](WebCall& call) {
    if (serverUp)
      server(call);
    else
      testing::refuseConnection(call);
  };
  std::string key;
  {
    engine::Engine engine;
    engine::Node& services = engine.createNode("Services");
    APIManager& api = services.addComponent<APIManager>();
    api.uuid = "dev 1&x";
    api.probeURL = "http://backend.test/healthz";
    api.baseURL = kBase;
    api.setTransport(&transport);
    api.setDataFolder(&folder);
    engine.frame(kFrame);
    api.addCoin(25);
    ASSERT_TRUE(folder.exists(Outbox::kFileName));
    OutboxFile file;
    ASSERT_TRUE(io::fromJson(*folder.readText(Outbox::kFileName), file));
    ASSERT_EQ(file.pending.size(), 1u);
    EXPECT_EQ(file.pending[0].kind, "coins");
    EXPECT_THAT(file.pending[0].body, HasSubstr(R"("total_stars":"25")"));
    key = file.pending[0].key;
    ASSERT_EQ(transport.callsTo("updatecoins.php").at(0)->header("Idempotency-Key"), key);
    engine.runFor(5.0, kFrame);
  }  // the process ends with the update unanswered

  transport.calls.clear();
  serverUp = true;
  server.probeReachable = true;
  engine::Engine engine;
  engine.scenes().registerScene(Scenes::kStartupIndex, "Startup", [](engine::Engine&) {});
  engine::Node& services = engine.createNode("Services");
  APIManager& api = services.addComponent<APIManager>();
  api.uuid = "dev 1&x";
  api.probeURL = "http://backend.test/healthz";
  api.setTransport(&transport);
  api.setDataFolder(&folder);
  ASSERT_EQ(api.outbox().entries().size(), 1u);
  engine.frame(kFrame);
  ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
  for (int i = 0; i < 600 && transport.callsTo("verbora_json2").empty(); ++i) engine.frame(kFrame);
  std::vector<std::string> order;
  for (const auto& call : transport.calls) {
    if (call->url.find("healthz") == std::string::npos)
      order.push_back(call->url.substr(std::string(kBase).size(), 14));
  }
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "updatecoins.ph") << "the pending update goes before the account read";
  EXPECT_EQ(order[1], "getmultiplayer");
  EXPECT_EQ(transport.callsTo("updatecoins.php")[0]->header("Idempotency-Key"), key);
  EXPECT_TRUE(api.outbox().empty());
  OutboxFile file;
  ASSERT_TRUE(io::fromJson(*folder.readText(Outbox::kFileName), file));
  EXPECT_TRUE(file.pending.empty());
  std::filesystem::remove_all(root);
}

// A spend the server refuses puts the server's balance back on the screen
// (the state had already taken the coins off), with what is still queued
// counted in; a refused registration shows the error panel whose button
// starts the account read again.
TEST_F(APIManagerTest, RefusalsAreUndoneAndShown) {
  const auto root = std::filesystem::path(::testing::TempDir()) /
                    ("verbora-refusal-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  io::Prefs prefs(root / "prefs.sqlite");
  engine::Node& holder = engine.createNode("State");
  DataController& data = holder.addComponent<DataController>(prefs);
  engine::Node& panel = engine.createNode("ErrorPanel");
  ErrorManager& errors = panel.addComponent<ErrorManager>();
  errors.errorPanel = panel.handle();
  errors.errorTitle = panel.createChild("Title").addComponent<ui::Label>().handleAs<ui::Label>();
  errors.errorMsgTxt = panel.createChild("Message").addComponent<ui::Label>().handleAs<ui::Label>();
  engine.frame(kFrame);

  server.registered = true;
  transport.respond = [&](WebCall& call) {
    if (call.url.find("buystickers") != std::string::npos) {
      testing::answer(call, 409, R"({"status":"error","msg":"not enough coins"})");
    } else if (call.url.find("getmultiplayerrecord") != std::string::npos) {
      testing::answer(call, 200,
                      R"({"data":{"device_id":"dev 1&x","total_stars":"30","bombs":"1"}})");
    } else {
      server(call);
    }
  };
  api->baseURL = kBase;
  data.totalCoin = 500;  // what the screen believed
  data.UpdateCoin(200, false);
  ASSERT_EQ(data.totalCoin, 300);
  ASSERT_TRUE(runUntil([&] { return data.totalCoin == 30; }, 5));
  EXPECT_EQ(data.PowerBomb, 1);
  EXPECT_TRUE(logged("Failed to BuyData Items: HTTP/1.1 409"));
  EXPECT_TRUE(api->outbox().empty());
  EXPECT_FALSE(errors.isShown()) << "a refused spend is undone, not announced";

  transport.calls.clear();
  transport.respond = [&](WebCall& call) {
    if (call.url.find("updatecoins") != std::string::npos) {
      testing::answer(call, 400, R"({"status":"error","msg":"avatar_name is too long"})");
    } else if (call.url.find("getmultiplayerrecord") != std::string::npos) {
      testing::answer(call, 200, R"({"status":"not_found","data":{}})");
    } else {
      server(call);
    }
  };
  ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
  ASSERT_TRUE(runUntil([&] { return errors.isShown(); }, 5));
  EXPECT_EQ(errors.errorTitle->text(), "Not Saved");
  EXPECT_THAT(errors.errorMsgTxt->text(), HasSubstr("avatar_name is too long"));
  EXPECT_TRUE(errors.hasRetry());
  engine.runFor(30.0, kFrame);
  EXPECT_EQ(transport.callsTo("updatecoins.php").size(), 1u) << "a refusal is not resent by itself";
  const std::size_t reads = transport.callsTo("getmultiplayerrecord").size();
  errors.onCloseError();
  ASSERT_TRUE(runUntil([&] { return transport.callsTo("updatecoins.php").size() == 2; }, 5));
  EXPECT_GT(transport.callsTo("getmultiplayerrecord").size(), reads);
  EXPECT_EQ(templateData, 0);
  holder.destroy();
  engine.frame(kFrame);
  std::filesystem::remove_all(root);
}

TEST(RetryBackoffTest, WaitsDoubleWithJitterUpToTheCapAndResetAfterASuccess) {
  RetryBackoff backoff(1.0, 30.0, 7);
  const double steps[] = {1, 2, 4, 8, 16, 30, 30, 30};
  std::vector<double> waits;
  for (double step : steps) {
    const double wait = backoff.nextDelay();
    EXPECT_GE(wait, step / 2) << step;
    EXPECT_LE(wait, step) << step;
    waits.push_back(wait);
  }
  EXPECT_EQ(backoff.attempts(), 8);
  // Jitter: the capped waits are not all the same.
  EXPECT_FALSE(waits[5] == waits[6] && waits[6] == waits[7]);
  backoff.reset();
  EXPECT_LE(backoff.nextDelay(), 1.0);
}

}  // namespace
}  // namespace verbora

namespace verbora {
namespace {

// The ranking request names the league of the level the account has
// reached by the game's league list, not the league stored with the
// account: an account stored at "5" by a build with four leagues of ten is
// ranked where its level lies now, from the first request on.
TEST_F(APIManagerTest, TheRankingRequestNamesTheLeagueOfTheLevelReached) {
  const auto root = std::filesystem::path(::testing::TempDir()) /
                    ("verbora-ranked-league-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  {
    io::Prefs prefs(root / "prefs.sqlite");
    DataController& data = engine.createNode("State").addComponent<DataController>(prefs);
    engine.frame(kFrame);
    struct Case {
      const char* what;
      const char* storedLeague;
      const char* level;
      int contentLevels;
      bool endless;
      const char* sent;
    };
    for (const Case& c : {
             Case{"old four-by-ten account in Bronze", "5", "15", 300, false, "1"},
             Case{"old account past the old fourth league", "5", "41", 300, false, "2"},
             Case{"first level of Gold", "2", "51", 300, false, "3"},
             Case{"level 600 of a long content is Diamond", "5", "600", 1100, false, "4"},
             Case{"past the last level: the last league", "4", "1101", 1100, false, "4"},
             Case{"endless blocks of ten", "1", "41", 300, true, "5"},
         }) {
      transport.calls.clear();
      data.isInfiteLeague = c.endless;
      std::string levels;
      for (int i = 1; i <= c.contentLevels; ++i)
        levels += (i > 1 ? "," : "") + std::string(R"({"level":)") + std::to_string(i) + "}";
      const std::string account =
          std::string(R"({"data":{"device_id":"dev 1&x","current_league":")") + c.storedLeague +
          R"(","league_level":")" + c.level + R"("}})";
      transport.respond = [&](WebCall& call) {
        if (call.url.find("getmultiplayerrecord.php") != std::string::npos) {
          testing::answer(call, 200, account);
        } else if (call.url.find("verbora_json2") != std::string::npos) {
          testing::answer(call, 200, R"({"levels_info":[)" + levels + R"(],"events":[]})");
        } else {
          server(call);
        }
      };
      const int before = templateData;
      ActionsContainer::OnRemoteConfigInitialized.raise(kBase);
      ASSERT_TRUE(runUntil([&] { return templateData > before; })) << c.what;
      const auto rankings = transport.callsTo("getleaderboarddata.php");
      ASSERT_FALSE(rankings.empty()) << c.what;
      EXPECT_THAT(rankings.front()->url,
                  ::testing::EndsWith(std::string("&current_league=") + c.sent))
          << c.what;
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace verbora
