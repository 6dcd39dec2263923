#pragma once
// The network as the backend client, the remote configuration and the
// advertising adapter see it: a WebCall describes one HTTP exchange and
// carries its outcome; a WebTransport runs it.
//
// The game uses CurlWebTransport (engine/io's WebClient, polled once per
// frame by the frame loop); tests install a transport that records the calls
// and answers them when the test decides, on the virtual clock. A WebCall is
// shared between its sender and the transport, so either may drop it first.
// Main thread only.

#include "engine/io/WebClient.h"
#include "engine/io/WebRequest.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace verbora {

struct WebCall {
  // ---- The request --------------------------------------------------------
  io::HttpMethod method = io::HttpMethod::Get;
  std::string url;
  std::string body;         // POST only
  std::string contentType;  // POST only
  std::vector<std::pair<std::string, std::string>> headers;

  // ---- The outcome, filled by the transport ---------------------------
  io::WebResult result = io::WebResult::InProgress;
  long status = 0;
  std::string text;
  std::string error;

  // True once the outcome is known; makes a call awaitable (`co_await *call`).
  bool isDone() const { return result != io::WebResult::InProgress; }
  // The value of request header `name` (exact spelling), or "" when absent.
  std::string header(std::string_view name) const;
  // Records an outcome (transports and tests).
  void finish(io::WebResult outcome, long httpStatus, std::string responseText,
              std::string errorText = {});
};

class WebTransport {
 public:
  virtual ~WebTransport() = default;
  // Starts `call`; its outcome arrives later on the main thread.
  virtual void send(std::shared_ptr<WebCall> call) = 0;

  // The transport the game's services use: the one installed with
  // setInstance(), else a CurlWebTransport on io::WebClient::instance().
  static WebTransport& instance();
  // Installs `transport` (the caller keeps it alive while installed);
  // nullptr restores the default.
  static void setInstance(WebTransport* transport);
};

// Sends calls through an io::WebClient; the client's poll() delivers them.
class CurlWebTransport : public WebTransport {
 public:
  explicit CurlWebTransport(io::WebClient& client) : m_client(client) {}
  void send(std::shared_ptr<WebCall> call) override;

 private:
  io::WebClient& m_client;
};

// Starts a GET of `url` through `transport`; returns the call to await.
std::shared_ptr<WebCall> sendGet(WebTransport& transport, std::string url,
                                 std::vector<std::pair<std::string, std::string>> headers = {});
// Starts a POST of `body` with upload content type "application/json".
std::shared_ptr<WebCall> sendJsonPost(
    WebTransport& transport, std::string url, std::string body,
    std::vector<std::pair<std::string, std::string>> headers = {});

}  // namespace verbora
