#pragma once
// The wait of the tests that drive a real engine against a real server: run
// frames, polling the network between them, until a condition holds. Header
// only, so that the support library itself needs no engine.

#include "engine/core/Engine.h"
#include "engine/io/WebClient.h"

#include <chrono>
#include <functional>

namespace verbora::testsupport {

// Runs 1/60 s frames until `done`; false after `seconds` of real time (the
// watchdog of the wait).
inline bool runFramesUntil(engine::Engine& engine, const std::function<bool()>& done,
                           double seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    io::WebClient::instance().pollFor(std::chrono::milliseconds(1));
    engine.frame(1.0 / 60.0);
  }
  return true;
}

}  // namespace verbora::testsupport
