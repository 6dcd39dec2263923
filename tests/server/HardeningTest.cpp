// The running server against what a hostile client sends: request framing
// that could smuggle a second request, more connections than descriptors,
// numbers that do not fit their fields, and floods of writes.

#include "tests/server/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace verbora::server::test {
namespace {

using nlohmann::json;

std::string registration(const std::string& device) {
  return R"({"game_id":"ntoft_vb_1","device_id":")" + device + R"(","total_stars":"1000"})";
}

class HardeningTest : public ::testing::Test {
 protected:
  void startServer(std::vector<std::string> extra = {}) {
    writeFixtureContent(m_folder.path() + "/content");
    extra.insert(extra.end(), {"--data", m_folder.path() + "/data", "--content", m_folder.path() + "/content"});
    m_server = std::make_unique<ServerProcess>(extra);
    ASSERT_NE(m_server->port(), 0);
  }

  std::string balance(const std::string& device) {
    HttpClient fresh(m_server->port());
    HttpResponse response = fresh.get("/getmultiplayerrecord.php?game_id=ntoft_vb_1&device_id=" + device);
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
  const std::string smuggled = "POST /updatecoins.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                               "Content-Length: " +
                               std::to_string(award.size()) + "\r\n\r\n" + award;
  struct Case {
    const char* coding;
    int status;
  };
  const Case cases[] = {
      {"xchunked", 400},          {"gzip", 400},          {"chunked, identity", 400}, {"identity", 400},
      {"chunked, chunked", 400},  {"gzip, chunked", 501}, {"deflate,chunked", 501},
  };
  for (const Case& c : cases) {
    HttpClient http(m_server->port());
    HttpResponse answer = http.raw("POST /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + std::string(c.coding) +
                                   "\r\n\r\n" + smuggled);
    EXPECT_EQ(answer.status, c.status) << c.coding << ": " << answer.body;
    EXPECT_EQ(answer.headers["connection"], "close") << c.coding;
    EXPECT_EQ(json::parse(answer.body.empty() ? "{}" : answer.body).value("status", ""), "error") << c.coding;
  }
  // Two Transfer-Encoding lines are one list; HTTP/1.0 has no chunked framing.
  {
    HttpClient http(m_server->port());
    HttpResponse answer = http.raw("POST /healthz HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                                   "Transfer-Encoding: gzip\r\n\r\n" + smuggled);
    EXPECT_EQ(answer.status, 400);
  }
  {
    HttpClient http(m_server->port());
    HttpResponse answer =
        http.raw("POST /healthz HTTP/1.0\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled);
    EXPECT_EQ(answer.status, 400);
  }
  EXPECT_EQ(balance("device-te"), "1000") << "a smuggled award was applied";

  // A plain chunked body is still read as the body it is.
  HttpClient http(m_server->port());
  const std::string chunk = R"({"device_id":"device-te","total_stars":"5"})";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", chunk.size());
  HttpResponse chunked = http.raw("POST /updatecoins.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                  "Transfer-Encoding: Chunked\r\n\r\n" +
                                  std::string(size) + "\r\n" + chunk + "\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.status, 200) << chunked.body;
  EXPECT_EQ(balance("device-te"), "1005");
}

}  // namespace
}  // namespace verbora::server::test
