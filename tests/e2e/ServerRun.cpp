#include "tests/e2e/ServerRun.h"

#include "engine/io/WebClient.h"
#include "engine/io/WebRequest.h"
#include "tests/support/ListeningPort.h"

#include <chrono>

namespace verbora::testing {

namespace {

std::string await(std::shared_ptr<io::WebRequest> request, long* status) {
  io::WebClient& client = io::WebClient::instance();
  client.send(request);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
    client.pollFor(std::chrono::milliseconds(10));
  }
  if (!request->isDone()) request->abort();
  if (status) *status = request->status();
  return request->text();
}

}  // namespace

ServerRun::ServerRun(int levels, int crosswords, const std::string& publicUrl)
    : m_folder(VERBORA_BIN_DIR, "verbora-e2e", levels, crosswords),
      m_unavailable(m_folder.unavailable()) {
  if (!m_unavailable.empty()) return;
  std::vector<std::string> arguments = {m_folder.serverBinary().string(),
                                        "--port",
                                        "0",
                                        "--host",
                                        "127.0.0.1",
                                        "--access-log",
                                        "0",
                                        "--data",
                                        m_folder.data().string(),
                                        "--content",
                                        m_folder.content().string(),
                                        "--ad-show",
                                        "0"};
  if (!publicUrl.empty()) {
    arguments.push_back("--public-url");
    arguments.push_back(publicUrl);
  }
  if (!m_server.start(arguments, testsupport::Redirect::pipe())) {
    m_unavailable = m_server.error();
    return;
  }
  std::string line;
  int port = testsupport::readListeningPort(m_server, std::chrono::seconds(60), &line);
  if (port == 0) {
    m_unavailable = "verbora-server did not start: " + line;
    return;
  }
  m_port = port;
  m_baseUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
}

ServerRun::~ServerRun() { m_server.stop(std::chrono::seconds(20)); }

std::string ServerRun::get(const std::string& path, long* status) const {
  return await(io::WebRequest::get(m_baseUrl + path), status);
}

std::string ServerRun::post(const std::string& path, const std::string& body, long* status) const {
  auto request = io::WebRequest::post(m_baseUrl + path, body, "application/json");
  request->setHeader("Content-Type", "application/json");
  return await(request, status);
}

}  // namespace verbora::testing
