#pragma once
// Runs WebRequests on libcurl's multi interface without blocking a frame.
//
// The game calls poll() once per frame on the main thread; it moves every
// transfer forward as far as it can go without waiting and then runs the
// completion callbacks of the requests that finished, in order of
// completion. Callbacks may send new requests and abort others.
//
// The client owns the requests in flight (see WebRequest). Destroying the
// client aborts them without running their callbacks. One client per thread;
// the game uses instance(), made on first use and kept until the process
// exits. Tests make their own.
//
// Every request has a connect and a total time-out: its own when it set one,
// else the client's defaults (Timeouts), so an answer that never comes ends
// as a ConnectionError instead of a wait without end. The game's client takes
// its defaults from the environment (VERBORA_HTTP_CONNECT_TIMEOUT_MS,
// VERBORA_HTTP_TIMEOUT_MS) when they are set to a positive number of
// milliseconds.

#include "engine/io/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>

namespace verbora::io {

class WebClient {
 public:
  // The time-outs a request gets when it set none itself.
  struct Timeouts {
    static constexpr std::chrono::milliseconds kDefaultConnect{5000};
    static constexpr std::chrono::milliseconds kDefaultTotal{30000};
    std::chrono::milliseconds connect = kDefaultConnect;
    std::chrono::milliseconds total = kDefaultTotal;
  };
  static constexpr const char* kConnectTimeoutVariable = "VERBORA_HTTP_CONNECT_TIMEOUT_MS";
  static constexpr const char* kTotalTimeoutVariable = "VERBORA_HTTP_TIMEOUT_MS";

  // The defaults, each replaced by its environment variable when that holds
  // a positive whole number of milliseconds.
  static Timeouts timeoutsFromEnvironment();

  WebClient();
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // The game's client, polled by the frame loop.
  static WebClient& instance();

  // Starts `request` and returns it. A request that was already sent or
  // aborted is returned unchanged.
  std::shared_ptr<WebRequest> send(std::shared_ptr<WebRequest> request);

  // Advances every transfer and runs the callbacks of finished ones. Never
  // blocks.
  void poll();

  // Waits up to `wait` for network activity, then poll(). For tools and
  // tests that have no frame loop.
  void pollFor(std::chrono::milliseconds wait);

  // Requests sent and not finished yet.
  std::size_t activeCount() const { return m_active.size(); }

  // The time-outs of requests sent from now on that set none themselves;
  // a zero value keeps the built-in default.
  void setDefaultTimeouts(Timeouts timeouts);
  const Timeouts& defaultTimeouts() const { return m_timeouts; }

 private:
  friend class WebRequest;

  void abort(WebRequest& request);
  void finish(WebRequest& request, int curlCode);
  void release(WebRequest& request);

  void* m_multi = nullptr;
  Timeouts m_timeouts;
  std::map<void*, std::shared_ptr<WebRequest>> m_active;
};

}  // namespace verbora::io
