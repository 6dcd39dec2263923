#pragma once
// HAProxy in the foreground for a test, with the cluster's own configuration
// (scripts/cluster-haproxy.cfg) in front of two verbora-server nodes and two
// verbora-realtime nodes, so the tests check the balancer set-up that
// `./verbora cluster up` ships. Its
// output goes to <folder>/haproxy.log; it is stopped and reaped when the
// object goes.

#include "tests/support/ChildProcess.h"

#include <filesystem>
#include <string>

namespace verbora::cluster::test {

class Balancer {
 public:
  // The HAProxy program, or empty when it is not installed.
  static std::string program();

  // The nodes' ports; 0 for a pair the test does not run.
  struct Nodes {
    int server1 = 0, server2 = 0;
    int realtime1 = 0, realtime2 = 0;
  };

  // Starts HAProxy on free loopback ports in front of `nodes` and waits until
  // it answers (/healthz through it, when there are server nodes); port() is
  // 0, with the reason in error(), when that failed.
  Balancer(const std::filesystem::path& folder, const Nodes& nodes);
  ~Balancer();
  Balancer(const Balancer&) = delete;
  Balancer& operator=(const Balancer&) = delete;

  int port() const { return m_port; }
  // "http://127.0.0.1:PORT".
  std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  // The WebSocket entry in front of the realtime nodes, "ws://127.0.0.1:PORT/".
  std::string realtimeUrl() const {
    return "ws://127.0.0.1:" + std::to_string(m_realtimePort) + "/";
  }
  const std::string& error() const { return m_error; }

  // One command on HAProxy's runtime interface ("set server
  // http_nodes/server1 state drain"); its answer, empty when none came.
  std::string command(const std::string& line) const;

 private:
  std::filesystem::path m_socket;
  testsupport::ChildProcess m_child;
  int m_port = 0;
  int m_realtimePort = 0;
  std::string m_error;
};

}  // namespace verbora::cluster::test
