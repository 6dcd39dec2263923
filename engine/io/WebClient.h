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

#include "engine/io/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>

namespace verbora::io {

class WebClient {
 public:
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

 private:
  friend class WebRequest;

  void abort(WebRequest& request);
  void finish(WebRequest& request, int curlCode);
  void release(WebRequest& request);

  void* m_multi = nullptr;
  std::map<void*, std::shared_ptr<WebRequest>> m_active;
};

}  // namespace verbora::io
