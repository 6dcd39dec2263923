// The running server against what a hostile client sends: request framing
// that could smuggle a second request, more connections than descriptors,
// numbers that do not fit their fields, and floods of writes.

#include "server/HouseAds.h"
#include "server/Settings.h"
#include "tests/server/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace verbora::server::test {
namespace {

using nlohmann::json;

// Connects to 127.0.0.1:port without sending anything; -1 on failure.
int connectIdle(int port) {
  int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

int countLines(const std::string& path, const std::string& needle) {
  std::ifstream file(path);
  int count = 0;
  for (std::string line; std::getline(file, line);) count += line.find(needle) != std::string::npos;
  return count;
}

// The value of one unlabelled series in a /metrics answer; -1 when absent.
long long metricValue(const std::string& metrics, const std::string& name) {
  auto at = metrics.find("\n" + name + " ");
  if (at == std::string::npos) return -1;
  return std::stoll(metrics.substr(at + name.size() + 2));
}

// Sanitizer runtimes open descriptors of their own (UBSan's type check
// probes memory through a pipe), so a process that has run out of them gets
// false reports; tests that exhaust a server's descriptors skip there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

std::string registration(const std::string& device) {
  return R"({"game_id":"ntoft_vb_1","device_id":")" + device + R"(","total_stars":"1000"})";
}

class HardeningTest : public ::testing::Test {
 protected:
  void startServer(std::vector<std::string> extra = {}, const ServerOptions& options = {}) {
    writeFixtureContent(m_folder.path() + "/content");
    extra.insert(extra.end(),
                 {"--data", m_folder.path() + "/data", "--content", m_folder.path() + "/content"});
    m_server.reset();
    m_server = std::make_unique<ServerProcess>(extra, options);
    ASSERT_NE(m_server->port(), 0);
  }

  std::string balance(const std::string& device) {
    HttpClient fresh(m_server->port());
    HttpResponse response =
        fresh.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + device);
    EXPECT_EQ(response.status, 200);
    return json::parse(response.body)["data"].value("total_stars", "");
  }

  TempFolder m_folder;
  std::unique_ptr<ServerProcess> m_server;
};

// A body whose length the server cannot know must not be read as the next
// request: a POST /healthz "carrying" a coin award would otherwise apply it.
TEST_F(HardeningTest, TransferEncodingOtherThanAFinalChunkedIsRefusedAndCloses) {
  startServer();
  {
    HttpClient http(m_server->port());
    ASSERT_EQ(http.post("/updatecoins.php", registration("device-te")).status, 200);
  }
  const std::string award = R"({"device_id":"device-te","total_stars":"1000"})";
  const std::string smuggled =
      "POST /updatecoins.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(award.size()) + "\r\n\r\n" + award;
  struct Case {
    const char* coding;
    int status;
  };
  const Case cases[] = {
      {"xchunked", 400},          {"gzip", 400},
      {"chunked, identity", 400}, {"identity", 400},
      {"chunked, chunked", 400},  {"gzip, chunked", 501},
      {"deflate,chunked", 501},
  };
  for (const Case& c : cases) {
    HttpClient http(m_server->port());
    HttpResponse answer = http.raw("POST /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " +
                                   std::string(c.coding) + "\r\n\r\n" + smuggled);
    EXPECT_EQ(answer.status, c.status) << c.coding << ": " << answer.body;
    EXPECT_EQ(answer.headers["connection"], "close") << c.coding;
    EXPECT_EQ(json::parse(answer.body.empty() ? "{}" : answer.body).value("status", ""), "error")
        << c.coding;
  }
  // Two Transfer-Encoding lines are one list; HTTP/1.0 has no chunked framing.
  {
    HttpClient http(m_server->port());
    HttpResponse answer = http.raw(
        "POST /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
        "Transfer-Encoding: gzip\r\n\r\n" +
        smuggled);
    EXPECT_EQ(answer.status, 400);
  }
  {
    HttpClient http(m_server->port());
    HttpResponse answer = http.raw(
        "POST /healthz HTTP/1.0\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
        smuggled);
    EXPECT_EQ(answer.status, 400);
  }
  EXPECT_EQ(balance("device-te"), "1000") << "a smuggled award was applied";

  // A plain chunked body is still read as the body it is.
  HttpClient http(m_server->port());
  const std::string chunk = R"({"device_id":"device-te","total_stars":"5"})";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", chunk.size());
  HttpResponse chunked = http.raw(
      "POST /updatecoins.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
      "Transfer-Encoding: Chunked\r\n\r\n" +
      std::string(size) + "\r\n" + chunk + "\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.status, 200) << chunked.body;
  EXPECT_EQ(balance("device-te"), "1005");
}

// More clients than descriptors: the server must neither spin on a failing
// accept nor stop answering. With the default cap it never runs out (idle
// connections make room); with a cap set above the limit it runs out, and
// then pauses, logs once and sheds idle connections.
TEST_F(HardeningTest, OutOfDescriptorsPausesShedsIdleConnectionsAndKeepsServing) {
  constexpr unsigned kLimit = 96;
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    bool runsOut;
  };
  const Case cases[] = {
      {"default cap", {}, false},
      {"cap above the descriptor limit", {"--max-connections", "1000"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runsOut && kSanitizedBuild) {
      std::printf("skipped \"%s\": the sanitizer runtime cannot work without descriptors\n",
                  c.name);
      continue;
    }
    const std::string log = m_folder.path() + "/server-" + std::to_string(&c - cases) + ".err";
    std::vector<std::string> flags = {"--threads", "2", "--db-pool", "2"};
    flags.insert(flags.end(), c.flags.begin(), c.flags.end());
    const auto started = std::chrono::steady_clock::now();
    startServer(flags, {log, kLimit});
    ASSERT_NE(m_server->port(), 0);

    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
      int descriptor = connectIdle(m_server->port());
      if (descriptor >= 0) idle.push_back(descriptor);
    }
    EXPECT_GT(idle.size(), kLimit)
        << "the backlog should hold more clients than the server has descriptors";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    // A fresh connection for each request: while clients keep flooding in,
    // a connection left idle between requests is fair game for shedding.
    const int port = m_server->port();
    HttpResponse health = HttpClient(port).get("/healthz");
    EXPECT_EQ(health.status, 200) << "a new client must still be served";
    EXPECT_EQ(HttpClient(port)
                  .post("/updatecoins.php", registration("device-fd-" + std::to_string(&c - cases)))
                  .status,
              200);
    std::string metrics = HttpClient(port).get("/metrics").body;
    // What the server counted and logged, for any failure below.
    std::string counted;
    for (const char* series : {"verbora_connections_open", "verbora_connections_shed_total",
                               "verbora_accept_failures_total"}) {
      counted += std::string(series) + "=" + std::to_string(metricValue(metrics, series)) + " ";
    }
    std::string logged;
    {
      std::ifstream file(log);
      for (std::string line; std::getline(file, line);) {
        if (line.find("level=info") == std::string::npos) logged += line + "\n";
      }
    }
    SCOPED_TRACE(counted + "\n" + logged.substr(0, 2000));
    long long open = metricValue(metrics, "verbora_connections_open");
    EXPECT_GT(open, 0);
    EXPECT_LT(open, static_cast<long long>(kLimit));
    EXPECT_GT(metricValue(metrics, "verbora_connections_shed_total"), 0)
        << "idle connections make room";
    if (c.runsOut) {
      EXPECT_GT(metricValue(metrics, "verbora_accept_failures_total"), 0);
      EXPECT_GE(countLines(log, "msg=accept_failed"), 1);
    } else {
      EXPECT_EQ(metricValue(metrics, "verbora_accept_failures_total"), 0);
    }
    // One line per 10 s interval, not one per failed accept.
    const auto intervals =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)
                .count() /
            10 +
        1;
    EXPECT_LE(countLines(log, "msg=accept_failed"), intervals);
    for (int descriptor : idle) ::close(descriptor);
    const int exitStatus = m_server->terminate();
    if (exitStatus != 0) {
      std::ifstream file(log);
      std::string tail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (tail.size() > 4000) tail = tail.substr(tail.size() - 4000);
      ADD_FAILURE() << "server exit status " << exitStatus << "; its log ends:\n" << tail;
    }
  }
}

// The game reads these fields into ints; 1e42 or 4.9 would reach it as a
// number it cannot hold, so such a document is refused when it loads.
TEST_F(HardeningTest, ContentWithANonIntegerInAnIntegerFieldIsNotServed) {
  struct Case {
    const char* name;
    std::string document;
    const char* field;  // empty: the document is fine
  };
  const Case cases[] = {
      {"exponent level", R"({"levels_info":[{"level":1},{"level":1e42}]})", "levels_info[1].level"},
      {"fraction", R"({"league_rewards":[{"league_id":1,"coins":4.9}]})",
       "league_rewards[0].coins"},
      {"above int", R"({"events":[{"event_id":3000000000}]})", "events[0].event_id"},
      {"below int", R"({"dailychallenge":[{"time_given_minutes":-2147483649}]})",
       "dailychallenge[0].time_given_minutes"},
      {"text for a number", R"({"levels_info":[{"level":"7"}]})", "levels_info[0].level"},
      {"whole numbers at the edges",
       R"({"levels_info":[{"level":2147483647,"bonus_level":-2147483648,"x":1.5}]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string content = m_folder.path() + "/content-" + std::to_string(&c - cases);
    std::filesystem::create_directories(content);
    std::ofstream(content + "/verbora_json2") << c.document;
    const std::string log = content + ".err";
    m_server.reset();
    m_server = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data", m_folder.path() + "/data", "--content", content},
        ServerOptions{log, 0});
    ASSERT_NE(m_server->port(), 0);
    HttpClient http(m_server->port());
    HttpResponse document = http.get("/verbora_json2");
    if (*c.field) {
      EXPECT_EQ(document.status, 503) << document.body;
      EXPECT_EQ(http.get("/healthz").status, 200) << "the rest of the server still runs";
      m_server->terminate();
      EXPECT_EQ(countLines(log, std::string(c.field) + " must be an integer"), 1)
          << "the log names the field";
    } else {
      EXPECT_EQ(document.status, 200) << document.body;
    }
  }
}

// One client registering account after account (68,842 in 30 s) grew the
// database without bound; the default limit stops it while a player's own
// registration, and other addresses, are untouched.
TEST_F(HardeningTest, RegistrationFloodFromOneAddressGets429WithRetryAfter) {
  startServer({"--trusted-proxies", "127.0.0.1"});
  HttpClient http(m_server->port());
  int registered = 0, limited = 0;
  for (int i = 0; i < 150; ++i) {
    HttpResponse answer = http.post("/updatecoins.php", registration("flood-" + std::to_string(i)));
    if (answer.status == 200) {
      ++registered;
    } else {
      ASSERT_EQ(answer.status, 429) << answer.body;
      ++limited;
      EXPECT_GE(std::stoi(answer.headers["retry-after"]), 1);
      EXPECT_EQ(json::parse(answer.body)["status"], "error");
    }
  }
  EXPECT_GE(registered, 60) << "the default burst";
  EXPECT_LE(registered, 62) << "30 a minute after the burst";
  EXPECT_EQ(limited, 150 - registered);
  // A limited device was not registered; known devices still write.
  HttpResponse unknown =
      http.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=flood-149");
  EXPECT_EQ(json::parse(unknown.body)["status"], "not_found");
  EXPECT_EQ(http.post("/updatecoins.php", R"({"device_id":"flood-0","total_stars":"5"})").status,
            200);
  // Behind a trusted proxy, the forwarded address is the client.
  EXPECT_EQ(http.post("/updatecoins.php", registration("elsewhere"),
                      {"X-Forwarded-For: 198.51.100.7, 203.0.113.9"})
                .status,
            200);
  std::string metrics = http.get("/metrics").body;
  EXPECT_EQ(metricValue(metrics, "verbora_rate_limited_registrations_total"), limited);
}

// A proxy that appends its own X-Forwarded-For line leaves the client's
// forged line first; only what the trusted proxy added names the client, so
// a fresh forged address per request does not escape the limit.
TEST_F(HardeningTest, AForgedForwardedLineBeforeTheProxysOwnDoesNotEscapeTheLimit) {
  startServer({"--trusted-proxies", "127.0.0.1", "--registration-burst", "3",
               "--registrations-per-minute", "1"});
  HttpClient http(m_server->port());
  int registered = 0;
  for (int i = 0; i < 6; ++i) {
    const std::string forged = "X-Forwarded-For: 198.51.100." + std::to_string(i + 1);
    HttpResponse answer = http.post("/updatecoins.php", registration("forger-" + std::to_string(i)),
                                    {forged, "X-Forwarded-For: 10.1.1.1, 203.0.113.9"});
    if (answer.status == 200) ++registered;
  }
  EXPECT_EQ(registered, 3) << "every request came from 203.0.113.9";
}

TEST_F(HardeningTest, WritesBeyondTheLimitGet429AndApplyNothing) {
  startServer({"--writes-per-second", "1", "--write-burst", "5"});
  HttpClient http(m_server->port());
  ASSERT_EQ(http.post("/updatecoins.php", registration("writer")).status, 200);
  int applied = 1, limited = 0;  // the registration took one token
  for (int i = 0; i < 12; ++i) {
    HttpResponse answer =
        http.post("/updatecoins.php", R"({"device_id":"writer","total_stars":"1"})",
                  {"Idempotency-Key: k" + std::to_string(i)});
    if (answer.status == 200) {
      ++applied;
    } else {
      ASSERT_EQ(answer.status, 429) << answer.body;
      EXPECT_GE(std::stoi(answer.headers["retry-after"]), 1);
      ++limited;
    }
  }
  EXPECT_GE(limited, 6);
  EXPECT_EQ(balance("writer"), std::to_string(1000 + applied - 1));
  EXPECT_EQ(metricValue(http.get("/metrics").body, "verbora_rate_limited_writes_total"), limited);
  // Reads are never limited.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(http.get("/getmultiplayerrecord.php?device_id=writer").status, 200);
}

TEST(HouseAdsTest, DurationMustBeWholeSecondsInRange) {
  TempFolder folder;
  const std::string file = folder.path() + "/ads.json";
  for (const char* duration : {"4.9", "1e300", "-1", "3601", "\"5\""}) {
    std::ofstream(file) << R"({"unit":{"kind":"banner","duration_seconds":)" << duration << "}}";
    Settings settings;
    settings.houseAdsFile = file;
    EXPECT_THROW(HouseAds(settings, "http://x/"), std::runtime_error) << duration;
  }
  std::ofstream(file) << R"({"unit":{"kind":"banner","duration_seconds":30}})";
  Settings settings;
  settings.houseAdsFile = file;
  EXPECT_NE(HouseAds(settings, "http://x/").creative("unit"), nullptr);
}

}  // namespace
}  // namespace verbora::server::test
