#include "tests/app/ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace verbora::testing {
namespace {

pid_t spawn(std::vector<std::string>& arguments, int outputFd) {
  pid_t pid = fork();
  if (pid == 0) {
    if (outputFd >= 0) {
      dup2(outputFd, STDOUT_FILENO);
      dup2(outputFd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

}  // namespace

int runProgram(std::vector<std::string> arguments, double seconds, const std::filesystem::path& output) {
  int fd = output.empty() ? ::open("/dev/null", O_WRONLY) : ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = spawn(arguments, fd);
  if (fd >= 0) ::close(fd);
  if (pid < 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

ServerProcess::ServerProcess(int levels) {
  const std::string bin = VERBORA_BIN_DIR;
  std::string server = bin + "/verbora-server";
  const std::string generator = bin + "/verbora-content";
  if (access(server.c_str(), X_OK) != 0 || access(generator.c_str(), X_OK) != 0) {
    m_unavailable = "verbora-server or verbora-content is not built in " + bin;
    return;
  }
  m_folder = std::filesystem::temp_directory_path() /
             ("verbora-app-test-" + std::to_string(getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(m_folder / "data");
  const std::string content = (m_folder / "content").string();
  if (runProgram({generator, "--out", content, "--levels", std::to_string(levels), "--crosswords", "1",
                  "--no-pictures"},
                 120) != 0) {
    m_unavailable = "verbora-content failed";
    return;
  }
  // The server logs to a file; it prints "listening port=N" once it
  // accepts connections.
  const std::filesystem::path log = m_folder / "server.log";
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> arguments{server, "--port", "0", "--host", "127.0.0.1", "--data",
                                     (m_folder / "data").string(), "--content", content};
  m_pid = spawn(arguments, fd);
  ::close(fd);
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (m_url.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), {});
    auto at = text.find("listening port=");
    if (at == std::string::npos) continue;
    auto end = text.find_first_not_of("0123456789", at + 15);
    if (end != std::string::npos && end > at + 15) m_url = "http://127.0.0.1:" + text.substr(at + 15, end - at - 15) + "/";
  }
  if (m_url.empty()) m_unavailable = "verbora-server did not report its port: " + text;
}

ServerProcess::~ServerProcess() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace verbora::testing
