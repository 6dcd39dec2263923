/*
 * Runs a program without a shell and returns its standard output, or nothing when it cannot start,
 * exits with a failure, or its output passes the time or size limit. The parent reads a pipe until
 * one of these ends the loop, then reaps the child, which every path after a successful spawn must
 * do.
 */
#include "engine/io/RunCapturing.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace verbora::io {

std::optional<std::string> runCapturing(const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds limit, std::size_t maxBytes) {
  if (arguments.empty()) return std::nullopt;
  int pipeEnds[2];
  // Close-on-exec keeps the original pipe ends out of the new program; the copy that dup2 makes as
  // its stdout stays open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's write end must be closed as well, or read() would never report end of output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    return std::nullopt;
  }

  std::string output;
  bool failed = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[16384];
  for (;;) {
    // Recomputed on each pass, so interruptions and small reads do not extend the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      failed = true;
      break;
    }
    pollfd readable{pipeEnds[0], POLLIN, 0};
    int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      failed = true;
      break;
    }
    ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of output
    output.append(buffer, static_cast<std::size_t>(got));
    // Exactly maxBytes is accepted: with a limit of 100, 100 bytes pass and 101 fail.
    if (output.size() > maxBytes) {
      failed = true;
      break;
    }
  }
  ::close(pipeEnds[0]);
  // Killing comes before waitpid(), which would otherwise block on a child that is still running.
  // Until it is reaped, its pid cannot be reused.
  if (failed) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

}  // namespace verbora::io
