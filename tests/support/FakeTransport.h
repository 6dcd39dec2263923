#pragma once
// The tests' one WebTransport: it records every call and answers it at once
// through `respond` (a stand-in server) or, with no `respond`, holds it until
// the test answers it (answerAll), so the game's services can be run on the
// engine's virtual clock without a network. Header-only; link the backend.

#include "backend/WebTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::testing {

class FakeTransport : public WebTransport {
 public:
  // Answers a call; a call left unanswered stays in progress.
  std::function<void(WebCall&)> respond;
  // Every call sent, in order, with the realtime of the engine when sent.
  std::vector<std::shared_ptr<WebCall>> calls;

  void send(std::shared_ptr<WebCall> call) override {
    calls.push_back(call);
    if (respond) respond(*call);
  }

  // Calls whose URL contains `fragment`.
  std::vector<std::shared_ptr<WebCall>> callsTo(std::string_view fragment) const {
    std::vector<std::shared_ptr<WebCall>> out;
    for (const auto& call : calls) {
      if (call->url.find(fragment) != std::string::npos) out.push_back(call);
    }
    return out;
  }

  // Answers every call still in progress with `status` and `text`.
  void answerAll(long status = 200, const std::string& text = "{}") {
    for (const auto& call : calls) {
      if (!call->isDone()) call->finish(io::WebResult::Success, status, text);
    }
  }
};

inline void answer(WebCall& call, long status, std::string text) {
  call.finish(status < 400 ? io::WebResult::Success : io::WebResult::ProtocolError, status,
              std::move(text), status < 400 ? "" : "HTTP/1.1 " + std::to_string(status));
}

inline void refuseConnection(WebCall& call) {
  call.finish(io::WebResult::ConnectionError, 0, {}, "Couldn't connect to server");
}

}  // namespace verbora::testing
