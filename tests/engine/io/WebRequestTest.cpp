/*
 * Runs WebClient against a local TestHttpServer. A test builds a WebRequest, hands it to the
 * client, polls until it is done, and compares the outcome with what the server sent and recorded.
 * Callbacks run while the client is polled on the test's own thread, so they can change local
 * variables without a lock. The failure cases cover refused addresses, time-outs, size limits,
 * aborts and a client destroyed too early.
 */
#include "engine/io/WebClient.h"

#include "tests/engine/io/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace verbora::io {
namespace {

using namespace std::chrono_literals;

class WebRequestTest : public ::testing::Test {
 protected:
  // Polls until `request` is done; a watchdog fails the test instead of
  // letting a hang stall the run.
  void waitFor(const std::shared_ptr<WebRequest>& request) {
    auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline)
      m_client.pollFor(20ms);
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(request->isDone()) << "watchdog: " << request->url() << " did not finish";
  }

  // Declared before the client and so destroyed after it: the client's transfers are gone by the
  // time the server joins its threads.
  testing::TestHttpServer m_server;
  WebClient m_client;
};

TEST_F(WebRequestTest, GetReturnsTextBytesStatusAndRunsTheCallbackOnce) {
  auto request = WebRequest::get(m_server.baseUrl() + "/hello");
  ASSERT_TRUE(request->setHeader("Content-Type", "application/json"));
  int calls = 0;
  // Captured by reference, because a copied shared_ptr would make the request own itself through
  // its callback.
  request->onComplete([&](WebRequest& done) {
    ++calls;
    EXPECT_EQ(&done, request.get());
  });
  m_client.send(request);
  // send() must not finish the request by itself; the outcome appears only after polling.
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->result(), WebResult::InProgress);
  waitFor(request);
  // One more poll after the end gives a mistaken second callback the chance to show up in the
  // count.
  m_client.poll();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(request->result(), WebResult::Success);
  EXPECT_EQ(request->status(), 200);
  EXPECT_EQ(request->text(), "hello world");
  EXPECT_EQ(request->error(), "");
  auto recorded = m_server.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "GET");
  EXPECT_EQ(recorded[0].headers["content-type"], "application/json");

  auto binary = m_client.send(WebRequest::get(m_server.baseUrl() + "/bytes"));
  waitFor(binary);
  ASSERT_EQ(binary->bytes().size(), 4u);
  // The body is 00 01 ff 00. Its size and these two bytes show that a NUL does not cut it short
  // and that 0xff comes back as 255, not as a negative number.
  EXPECT_EQ(binary->bytes()[0], 0);
  EXPECT_EQ(binary->bytes()[2], 0xff);
}

TEST_F(WebRequestTest, PostSendsBodyContentTypeAndHeaders) {
  const std::string body = R"({"device_id":"abc","total_stars":"50"})";
  auto request = WebRequest::post(m_server.baseUrl() + "/echo", body, "application/json");
  ASSERT_TRUE(request->setHeader("X-Game", "Verbora"));
  // The line break would end this header and start a new one, and a space is not allowed in a
  // header name. Both are refused without spoiling the request, which is sent below without them.
  EXPECT_FALSE(request->setHeader("X-Bad", "a\r\nInjected: yes"));
  EXPECT_FALSE(request->setHeader("Bad Name", "x"));
  m_client.send(request);
  waitFor(request);
  EXPECT_EQ(request->result(), WebResult::Success);
  EXPECT_EQ(request->text(), body);
  auto recorded = m_server.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].body, body);
  EXPECT_EQ(recorded[0].headers["content-type"], "application/json");
  EXPECT_EQ(recorded[0].headers["x-game"], "Verbora");
  EXPECT_EQ(recorded[0].headers.count("injected"), 0u);
  // An Expect header would make a client wait for a go-ahead before sending the body, and the test
  // server gives none.
  EXPECT_EQ(recorded[0].headers.count("expect"), 0u);
}

TEST_F(WebRequestTest, FailuresAreSortedIntoTheirKinds) {
  // A status of 0 means that no HTTP answer came at all. The refused redirect still reports 302,
  // since that answer did arrive, yet it counts as a connection error because its target was not
  // followed.
  struct Case {
    std::string url;
    WebResult result;
    long status;
  };
  const Case cases[] = {
      {m_server.baseUrl() + "/missing", WebResult::ProtocolError, 404},
      {"http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/",
       WebResult::ConnectionError, 0},
      {m_server.baseUrl() + "/to-file", WebResult::ConnectionError,
       302},  // redirect off the web refused
      {"ftp://127.0.0.1/file", WebResult::ConnectionError, 0},
      {"not a url", WebResult::ConnectionError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Even an unusable address yields a request object that finishes, so callers find every
    // failure in the result and need no separate check.
    auto request = m_client.send(WebRequest::get(c.url));
    waitFor(request);
    EXPECT_EQ(request->result(), c.result);
    EXPECT_EQ(request->status(), c.status);
    EXPECT_FALSE(request->error().empty());
  }
  auto missing = m_client.send(WebRequest::get(m_server.baseUrl() + "/missing"));
  waitFor(missing);
  EXPECT_EQ(missing->text(), "no such page");  // an error answer keeps its body
}

TEST_F(WebRequestTest, TimeoutAndSizeCapFail) {
  auto slow = WebRequest::get(m_server.baseUrl() + "/slow");
  // Far below the 15 seconds of the watchdog, so it is the request's own limit that ends the wait.
  slow->setTimeout(200ms);
  m_client.send(slow);
  waitFor(slow);
  EXPECT_EQ(slow->result(), WebResult::ConnectionError);
  EXPECT_EQ(slow->error(), "Request timeout");

  // A request that sets no time-out of its own still ends: the client's
  // default total time-out applies to every request.
  WebClient::Timeouts shortDefaults;
  shortDefaults.total = 200ms;
  m_client.setDefaultTimeouts(shortDefaults);
  auto unbounded = m_client.send(WebRequest::get(m_server.baseUrl() + "/slow"));
  waitFor(unbounded);
  EXPECT_EQ(unbounded->result(), WebResult::ConnectionError);
  EXPECT_EQ(unbounded->error(), "Request timeout");
  // Empty braces restore the built-in defaults, since the same client goes on to send the two
  // requests below.
  m_client.setDefaultTimeouts({});
  EXPECT_EQ(m_client.defaultTimeouts().total, WebClient::Timeouts::kDefaultTotal);

  auto big = WebRequest::get(m_server.baseUrl() + "/big");
  // The answer has 2000 bytes, twice the limit. The part received before the failure must not be
  // left in body().
  big->setMaxResponseBytes(1000);
  m_client.send(big);
  waitFor(big);
  EXPECT_EQ(big->result(), WebResult::DataProcessingError);
  EXPECT_TRUE(big->body().empty());

  auto fits = WebRequest::get(m_server.baseUrl() + "/big");
  // A limit equal to the size still passes: only a larger answer fails.
  fits->setMaxResponseBytes(2000);
  m_client.send(fits);
  waitFor(fits);
  EXPECT_EQ(fits->result(), WebResult::Success);
  EXPECT_EQ(fits->body().size(), 2000u);
}

TEST_F(WebRequestTest, AbortAndDroppedHandlesAreSafe) {
  bool abortedCallbackRan = false;
  auto aborted = WebRequest::get(m_server.baseUrl() + "/slow");
  aborted->onComplete([&](WebRequest&) { abortedCallbackRan = true; });
  m_client.send(aborted);
  // Polled once to let the transfer get going before it is aborted.
  m_client.poll();
  aborted->abort();
  // abort() takes effect at once: with no further poll the request is done and no longer counts as
  // active.
  EXPECT_TRUE(aborted->isDone());
  EXPECT_EQ(aborted->result(), WebResult::ConnectionError);
  EXPECT_EQ(m_client.activeCount(), 0u);

  // A handle dropped at once: the client keeps the request until it ends and
  // still runs its callback, which sends a follow-up from inside poll().
  std::shared_ptr<WebRequest> followUp;
  bool dropped = false;
  {
    auto request = WebRequest::get(m_server.baseUrl() + "/hello");
    // This runs after the block has ended, so it may only refer to variables declared outside it,
    // as `dropped` and `followUp` are. The send() inside it adds a request while the client is
    // still busy delivering this one.
    request->onComplete([&](WebRequest& done) {
      dropped = done.result() == WebResult::Success;
      followUp = m_client.send(WebRequest::get(m_server.baseUrl() + "/echo"));
    });
    m_client.send(request);
  }
  auto deadline = std::chrono::steady_clock::now() + 15s;
  // waitFor() cannot be used here because followUp stays null until the first callback has run.
  while (!(followUp && followUp->isDone()) && std::chrono::steady_clock::now() < deadline) {
    m_client.pollFor(20ms);
  }
  EXPECT_TRUE(dropped);
  ASSERT_TRUE(followUp);
  EXPECT_EQ(followUp->result(), WebResult::Success);
  // Checked this late on purpose: the client has been polled many times since the abort, so a
  // delayed callback would have been noticed.
  EXPECT_FALSE(abortedCallbackRan);

  // A client destroyed with transfers in flight aborts them.
  auto orphan = WebRequest::get(m_server.baseUrl() + "/slow");
  {
    WebClient shortLived;
    shortLived.send(orphan);
    shortLived.poll();
  }
  // Nothing polls after the client is gone, so its destructor must have set this result. The test
  // can still read it because it holds its own handle.
  EXPECT_EQ(orphan->result(), WebResult::ConnectionError);
}

}  // namespace
}  // namespace verbora::io
