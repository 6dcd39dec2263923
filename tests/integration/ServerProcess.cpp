#include "tests/integration/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace verbora::testing {

std::filesystem::path ServerProcess::binary() {
  return std::filesystem::path(VERBORA_BIN_DIR) / "verbora-server";
}

bool ServerProcess::start(int port, const std::vector<std::string>& extraFlags) {
  std::vector<std::string> args = {binary().string(), "--port", std::to_string(port), "--data", m_data.string(),
                                   "--content", m_content.string(), "--access-log", "0", "--threads", "2"};
  args.insert(args.end(), extraFlags.begin(), extraFlags.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Output goes to files rather than a pipe, so the server never blocks on
  // (or dies of) a reader that stopped reading.
  const std::string outPath = (m_data / "server.out").string();
  const std::string errPath = (m_data / "server.err").string();
  std::filesystem::remove(outPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  m_pid = pid;
  const std::string marker = "listening port=";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream out(outPath);
    std::string line;
    if (std::getline(out, line) && !out.eof() && line.find(marker) != std::string::npos) {
      m_port = std::stoi(line.substr(line.find(marker) + marker.size()));
      return true;
    }
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

void ServerProcess::stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

}  // namespace verbora::testing
