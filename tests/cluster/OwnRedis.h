#pragma once
// A redis-server of one test's own on a free loopback port, without
// persistence, stopped when the object goes. The shared test Redis serves
// every test run at once, and the shared rankings in it would mix players of
// different runs' databases; a test that counts ranked players needs a Redis
// that holds only its own.

#include "tests/support/ChildProcess.h"

#include <string>

namespace verbora::cluster::test {

class OwnRedis {
 public:
  // Starts redis-server and waits until it accepts connections; url() is
  // empty when it is not installed or did not start.
  OwnRedis();
  ~OwnRedis() { m_child.kill(); }
  OwnRedis(const OwnRedis&) = delete;
  OwnRedis& operator=(const OwnRedis&) = delete;

  // "redis://127.0.0.1:PORT", or empty.
  const std::string& url() const { return m_url; }

 private:
  testsupport::ChildProcess m_child;
  std::string m_url;
};

}  // namespace verbora::cluster::test
