// Each fault of the proxy as a client sees it, through the game's own web
// client, with no server behind the proxy (only None and Delay forward).

#include "tests/support/FaultProxy.h"

#include "engine/io/WebClient.h"

#include <gtest/gtest.h>

namespace verbora::testsupport {
namespace {

using namespace std::chrono_literals;

TEST(FaultProxyTest, EachFaultReachesTheClientAsItsKindOfFailureAndIsCounted) {
  FaultProxy proxy;
  ASSERT_TRUE(proxy.unavailable().empty()) << proxy.unavailable();
  io::WebClient client;
  io::WebClient::Timeouts quick;
  // Keeps the Hang row short: that request ends only when the client gives up, here after 400 ms
  // and well inside the 10 s limit of the loop below.
  quick.total = 400ms;
  client.setDefaultTimeouts(quick);
  struct Case {
    Fault fault;
    io::WebResult result;
    long status;
  };
  // Garbage counts as Success because the client judges the HTTP exchange and not the JSON in the
  // body. Status 0 goes with the rows in which no response arrives.
  const Case cases[] = {
      {Fault::Status500, io::WebResult::ProtocolError, 500},
      {Fault::Status503, io::WebResult::ProtocolError, 503},
      {Fault::Garbage, io::WebResult::Success, 200},
      {Fault::Reset, io::WebResult::ConnectionError, 0},
      {Fault::DropAfterAccept, io::WebResult::ConnectionError, 0},
      {Fault::Hang, io::WebResult::ConnectionError, 0},
      {Fault::None, io::WebResult::ConnectionError, 0},  // nothing behind the proxy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(faultName(c.fault));
    // Cleared for each row, so the count of exactly 1 below also shows that the client did not
    // retry.
    proxy.resetCount();
    proxy.setFault(c.fault);
    auto request = client.send(
        io::WebRequest::post(proxy.baseUrl() + "updatecoins.php", "{}", "application/json"));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) client.pollFor(10ms);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), c.result) << request->error();
    EXPECT_EQ(request->status(), c.status);
    EXPECT_EQ(proxy.requestCount(), 1u);
    // Four rows share ConnectionError, so only the message tells a timeout from the others.
    if (c.fault == Fault::Hang) {
      EXPECT_EQ(request->error(), "Request timeout");
    }
    if (c.fault == Fault::Garbage) {
      EXPECT_NE(request->text().find("not the record"), std::string::npos);
    }
    // A dropped connection is closed before anything is read, so its request line cannot be known.
    if (c.fault != Fault::DropAfterAccept) {
      EXPECT_EQ(proxy.requestLines().at(0), "POST /updatecoins.php");
    }
  }
}

}  // namespace
}  // namespace verbora::testsupport
