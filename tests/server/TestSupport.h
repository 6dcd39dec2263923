#pragma once
// Shared set-up for the server tests: a fixture content folder, the real
// verbora-server started on port 0, a small blocking HTTP client whose every
// socket operation has a timeout, and a fresh PostgreSQL database per run.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace verbora::server::test {

constexpr auto kSocketTimeout = std::chrono::seconds(10);

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder() : m_folder("verbora-server-test"), m_path(m_folder.path().string()) {}
  const std::string& path() const { return m_path; }

 private:
  testsupport::TempFolder m_folder;
  std::string m_path;
};

// Writes verbora_json2 (two levels with relative pictures) and images/a.png.
void writeFixtureContent(const std::string& folder);

struct HttpResponse {
  int status = 0;                              // 0: no answer (connection failed or timed out)
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

// One keep-alive connection to 127.0.0.1:port.
class HttpClient {
 public:
  explicit HttpClient(int port);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResponse get(const std::string& target, const std::vector<std::string>& headers = {});
  HttpResponse post(const std::string& target, const std::string& body,
                    const std::vector<std::string>& headers = {});
  // Sends raw bytes and reads one answer.
  HttpResponse raw(const std::string& bytes);

 private:
  bool connect();
  int m_port;
  int m_socket = -1;
  std::string m_pending;
};

// How to start the server beyond its flags.
struct ServerOptions {
  std::string stderrFile;        // empty: the test's own stderr
  unsigned descriptorLimit = 0;  // 0: inherit; else the child's RLIMIT_NOFILE
};

// verbora-server as a child process.
class ServerProcess {
 public:
  // Starts the binary with `arguments` (port 0 added) and waits for its
  // "listening port=N" line; fails the test if it does not come.
  explicit ServerProcess(std::vector<std::string> arguments, const ServerOptions& options = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return m_port; }
  // Sends SIGTERM and waits for the exit; returns the exit status (-1 when
  // it did not end in time and had to be killed).
  int terminate();
  // SIGKILL, as a crash would end it, and reap it.
  void kill() { m_child.kill(); }
  pid_t pid() const { return m_child.pid(); }

 private:
  testsupport::ChildProcess m_child;
  int m_port = 0;
};

// A database made for this test run on the server VERBORA_TEST_PG_URL names,
// dropped when the object goes; empty url() when the variable is unset.
class PostgresDatabase {
 public:
  PostgresDatabase();
  ~PostgresDatabase();
  const std::string& url() const { return m_url; }

 private:
  std::string m_adminUrl, m_name, m_url;
};

// A PostgreSQL cluster of its own, started for one test with fsync=on (the
// shared test server runs with fsync=off, which a crash test cannot use),
// in a temporary folder, stopped and removed when the object goes. url() is
// empty, with the reason in error(), when PostgreSQL is not installed or
// did not start within its budget.
class DurablePostgres {
 public:
  DurablePostgres();
  ~DurablePostgres();
  DurablePostgres(const DurablePostgres&) = delete;
  DurablePostgres& operator=(const DurablePostgres&) = delete;
  const std::string& url() const { return m_url; }
  const std::string& error() const { return m_error; }

 private:
  std::vector<std::string> asOwner(std::vector<std::string> command) const;
  std::string m_bin, m_folder, m_url, m_error;
  bool m_asPostgres = false;
  bool m_started = false;
};

}  // namespace verbora::server::test
