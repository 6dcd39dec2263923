#include "tests/e2e/ServerRun.h"

#include "engine/io/WebClient.h"
#include "engine/io/WebRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace verbora::testing {

namespace {

// Runs `arguments` to completion, its output discarded; the exit status.
int runToEnd(std::vector<std::string> arguments) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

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

ServerRun::ServerRun(int levels) {
  const std::string bin = VERBORA_BIN_DIR;
  const std::string server = bin + "/verbora-server";
  const std::string generator = bin + "/verbora-content";
  if (access(server.c_str(), X_OK) != 0 || access(generator.c_str(), X_OK) != 0) {
    m_unavailable = "verbora-server or verbora-content is not built in " + bin;
    return;
  }
  m_folder = std::filesystem::temp_directory_path() / ("verbora-e2e-" + std::to_string(getpid()) + "-" +
                                                       std::to_string(std::rand()));
  std::filesystem::create_directories(m_folder / "data");
  const std::string content = (m_folder / "content").string();
  if (runToEnd({generator, "--out", content, "--levels", std::to_string(levels), "--crosswords", "1",
                "--no-pictures"}) != 0) {
    m_unavailable = "verbora-content failed";
    return;
  }
  int output[2];
  if (pipe(output) != 0) {
    m_unavailable = "pipe failed";
    return;
  }
  m_pid = fork();
  if (m_pid == 0) {
    dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    ::close(output[1]);
    std::vector<std::string> arguments{server,   "--port", "0",     "--host",       "127.0.0.1", "--access-log",
                                       "0",      "--data", (m_folder / "data").string(), "--content", content,
                                       "--ad-show", "0"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(server.c_str(), argv.data());
    _exit(127);
  }
  ::close(output[1]);
  std::string line;
  pollfd descriptor{output[0], POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (poll(&descriptor, 1, 500) <= 0) continue;
    char c;
    if (::read(output[0], &c, 1) != 1) break;
    line += c;
  }
  ::close(output[0]);
  auto at = line.find("listening port=");
  int port = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 15);
  if (port == 0) {
    m_unavailable = "verbora-server did not start: " + line;
    return;
  }
  m_baseUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
}

ServerRun::~ServerRun() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) != m_pid) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

std::string ServerRun::get(const std::string& path, long* status) const {
  return await(io::WebRequest::get(m_baseUrl + path), status);
}

std::string ServerRun::post(const std::string& path, const std::string& body, long* status) const {
  auto request = io::WebRequest::post(m_baseUrl + path, body, "application/json");
  request->setHeader("Content-Type", "application/json");
  return await(request, status);
}

}  // namespace verbora::testing
