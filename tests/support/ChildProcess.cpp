/*
 * Runs one child through posix_spawn and tracks it by its pid until it is reaped. start() turns
 * the two redirects into file actions and keeps the read end of a stdout pipe for readLine().
 * waitFor(), stop() and kill() all end in waitpid, which stores the exit and resets the pid to -1,
 * so that later calls return the stored result and never signal a pid the system may have given to
 * another process.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace verbora::testsupport {
namespace {

constexpr auto kDestructorGrace = std::chrono::seconds(5);
constexpr auto kReapInterval = std::chrono::milliseconds(10);

// A child that calls exit(3) gives {3, 0}; one ended by SIGKILL gives {-1, 9}, for which status()
// answers 137.
Exit exitFrom(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return {-1, WTERMSIG(waitStatus)};
  return {WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1, 0};
}

// Adds the file action that sends `target` where `redirect` says; false for
// a redirect the stream cannot take.
bool addRedirect(posix_spawn_file_actions_t& actions, int target, const Redirect& redirect,
                 int pipeWriteEnd) {
  switch (redirect.kind) {
    case Redirect::Kind::Inherit:
      return true;
    case Redirect::Kind::Discard:
      return posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0) == 0;
    case Redirect::Kind::Pipe:
      // The copy made by dup2 doesn't inherit close-on-exec, so it survives into the new program
      // while the original pipe ends are closed.
      return target == STDOUT_FILENO &&
             posix_spawn_file_actions_adddup2(&actions, pipeWriteEnd, target) == 0;
    case Redirect::Kind::TruncateFile:
      return posix_spawn_file_actions_addopen(&actions, target, redirect.file.c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    case Redirect::Kind::AppendFile:
      return posix_spawn_file_actions_addopen(&actions, target, redirect.file.c_str(),
                                              O_WRONLY | O_CREAT | O_APPEND, 0644) == 0;
    case Redirect::Kind::SameAsStdout:
      // File actions run in the order they were added. Stdout has been redirected by then, so
      // stderr follows it to its new destination.
      return target == STDERR_FILENO &&
             posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, target) == 0;
  }
  return false;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (isRunning()) stop(kDestructorGrace);
  closeOutput();
}

bool ChildProcess::start(const std::vector<std::string>& arguments, const Redirect& out,
                         const Redirect& err) {
  m_error.clear();
  // Starting again replaces a child that still runs: it is stopped, and its pipe and exit are
  // dropped before the new one begins.
  if (isRunning()) stop(kDestructorGrace);
  closeOutput();
  m_exit.reset();
  if (arguments.empty()) {
    m_error = "no program given";
    return false;
  }
  // Close-on-exec keeps the pipe out of every other child this test starts,
  // so the reader sees the end of output when this child exits.
  int pipeEnds[2] = {-1, -1};
  if (out.kind == Redirect::Kind::Pipe && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    m_error = std::string("pipe failed: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  bool prepared = addRedirect(actions, STDOUT_FILENO, out, pipeEnds[1]) &&
                  addRedirect(actions, STDERR_FILENO, err, pipeEnds[1]);
  std::vector<char*> argv;
  // The pointers refer to the caller's strings, which outlive the spawn call; the null added below
  // ends the list.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // A redirect that the stream can't take, such as a pipe for stderr, is reported as EINVAL
  // without spawning anything.
  int spawned =
      prepared ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) : EINVAL;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or readLine() would never see the end of output after
  // the child exits.
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  if (spawned != 0) {
    if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
    m_error = "cannot start " + arguments[0] + ": " + std::strerror(spawned);
    return false;
  }
  m_pid = pid;
  m_output = pipeEnds[0];
  return true;
}

std::string ChildProcess::readLine(std::chrono::milliseconds timeout) {
  std::string line;
  if (m_output < 0) return line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd descriptor{m_output, POLLIN, 0};
  // One byte at a time so that nothing after the newline is taken from the pipe.
  while (line.empty() || line.back() != '\n') {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Each poll lasts at most 500 ms, and the deadline is checked again after it: with 1200 ms
    // left, a silent child costs polls of about 500, 500 and 200 ms.
    int ready = ::poll(&descriptor, 1, static_cast<int>(std::min<long>(left.count(), 500)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char c;
    // A closed pipe also counts as ready; read then returns 0, and the partial line goes back to
    // the caller.
    if (::read(m_output, &c, 1) != 1) break;
    line += c;
  }
  return line;
}

void ChildProcess::closeOutput() {
  if (m_output >= 0) ::close(m_output);
  m_output = -1;
}

std::optional<Exit> ChildProcess::waitFor(std::chrono::milliseconds timeout) {
  if (!isRunning()) return m_exit;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child runs. The check comes before the deadline test, so a zero
    // timeout still polls once.
    pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
    if (reaped == m_pid || (reaped < 0 && errno != EINTR)) {
      m_pid = -1;
      // If waitpid fails for a reason other than an interruption, no status exists, and the
      // default Exit with code -1 stands in.
      m_exit = reaped == -1 ? Exit{} : exitFrom(status);
      return m_exit;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kReapInterval);
  }
}

std::optional<Exit> ChildProcess::stop(std::chrono::milliseconds grace) {
  if (!isRunning()) return m_exit;
  ::kill(m_pid, SIGTERM);
  if (auto exit = waitFor(grace)) return exit;
  kill();
  return std::nullopt;
}

void ChildProcess::kill() {
  if (!isRunning()) return;
  ::kill(m_pid, SIGKILL);
  int status = 0;
  while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_exit = exitFrom(status);
  m_pid = -1;
}

}  // namespace verbora::testsupport
