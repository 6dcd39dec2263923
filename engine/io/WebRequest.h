#pragma once
// One HTTP GET or POST, run by a WebClient and polled from the main thread.
//
// Make a request with get() or post(), add headers and options, then hand it
// to WebClient::send(). The client keeps the request alive until it
// finishes, so the caller may drop its handle at any time; a caller that goes
// away before completion and whose callback would reach it must call abort()
// (or capture only weak handles). Completion callbacks run on the main thread
// inside WebClient::poll(). isDone() makes a request awaitable by the
// engine's sequences (`co_await request`).
//
// Results: Success (transfer complete, status below 400), ConnectionError (no
// answer: refused, unreachable, timed out, aborted), ProtocolError (an answer
// with status 400 or above; status() and body() hold it) and
// DataProcessingError (the answer could not be taken in, such as one larger
// than maxResponseBytes()).
//
// Only http:// and https:// addresses (also across redirects) are fetched;
// certificates are verified. A request belongs to the main thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace verbora::io {

class WebClient;

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

enum class HttpMethod { Get, Post };

class WebRequest {
  struct Token {};

 public:
  // Responses above this many bytes fail with DataProcessingError unless
  // setMaxResponseBytes() says otherwise.
  static constexpr std::size_t kDefaultMaxResponseBytes = 64u * 1024u * 1024u;

  // A GET of `url`, not started yet.
  static std::shared_ptr<WebRequest> get(std::string url);
  // A POST of `body` (sent as it is) with the given upload content type.
  static std::shared_ptr<WebRequest> post(std::string url, std::string body,
                                          std::string contentType);

  WebRequest(Token, HttpMethod method, std::string url, std::string body, std::string contentType);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Adds a request header before send(). False (and nothing added) when the
  // name is not an HTTP token or the value holds CR, LF or NUL.
  bool setHeader(std::string_view name, std::string_view value);
  // Gives up with ConnectionError "Request timeout" when the whole exchange
  // takes longer than `timeout`; zero (the default) uses the client's
  // default total time-out, so no request can wait for ever.
  void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
  // Gives up with ConnectionError when no connection is made within
  // `timeout`; zero (the default) uses the client's default.
  void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
  // Caps the response body size.
  void setMaxResponseBytes(std::size_t bytes) { m_maxResponseBytes = bytes; }
  // Runs `callback` once, on the main thread, when the request finishes
  // (never after abort()).
  void onComplete(std::function<void(WebRequest&)> callback) { m_callback = std::move(callback); }

  // Stops the request: it becomes done with ConnectionError "Request aborted"
  // and its callback is dropped without running. No effect once done.
  void abort();

  // True once the request has finished, failed or been aborted.
  bool isDone() const { return m_result != WebResult::InProgress; }
  // The outcome; InProgress until done.
  WebResult result() const { return m_result; }
  // The HTTP status of the answer, or 0 when there was none.
  long status() const { return m_status; }
  // The response body; complete once done and valid while the request lives.
  const std::string& body() const { return m_body; }
  // The response body as text (the same bytes as body()).
  const std::string& text() const { return m_body; }
  // The response body as bytes, valid while the request lives and unchanged.
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(m_body.data()), m_body.size()};
  }
  // Why the request failed; empty on success.
  const std::string& error() const { return m_error; }

  const std::string& url() const { return m_url; }
  HttpMethod method() const { return m_method; }
  std::size_t maxResponseBytes() const { return m_maxResponseBytes; }

 private:
  friend class WebClient;

  HttpMethod m_method;
  std::string m_url;
  std::string m_uploadBody;
  std::string m_contentType;
  std::vector<std::pair<std::string, std::string>> m_headers;
  std::chrono::milliseconds m_timeout{0};
  std::chrono::milliseconds m_connectTimeout{0};
  std::size_t m_maxResponseBytes = kDefaultMaxResponseBytes;
  std::function<void(WebRequest&)> m_callback;

  WebResult m_result = WebResult::InProgress;
  long m_status = 0;
  std::string m_body;
  std::string m_error;
  bool m_sent = false;
  bool m_tooLarge = false;

  // Set by the client while the transfer runs.
  WebClient* m_client = nullptr;
  void* m_easy = nullptr;
  void* m_headerList = nullptr;
  char m_errorBuffer[256] = {};
};

}  // namespace verbora::io
