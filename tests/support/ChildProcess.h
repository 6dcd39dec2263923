#pragma once
// A program started for a test, with an argument list and never through a
// shell. The owner decides where its stdout and stderr go; a piped stdout can
// be read line by line with a timeout. Destroying a running child stops it
// (SIGTERM, SIGKILL after a grace period) and reaps it, so a failed test
// leaves no process behind. One thread uses a ChildProcess at a time.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verbora::testsupport {

// Where one output stream of the child goes.
struct Redirect {
  enum class Kind { Inherit, Discard, Pipe, TruncateFile, AppendFile, SameAsStdout };
  Kind kind = Kind::Inherit;
  std::filesystem::path file;

  static Redirect inherit() { return {}; }
  static Redirect discard() { return {Kind::Discard, {}}; }
  // Only for stdout: readable through ChildProcess::readLine.
  static Redirect pipe() { return {Kind::Pipe, {}}; }
  static Redirect truncate(std::filesystem::path path) {
    return {Kind::TruncateFile, std::move(path)};
  }
  static Redirect append(std::filesystem::path path) { return {Kind::AppendFile, std::move(path)}; }
  // Only for stderr: interleaved with stdout wherever that goes.
  static Redirect sameAsStdout() { return {Kind::SameAsStdout, {}}; }
};

// How a child ended: its exit code, or the signal that ended it.
struct Exit {
  int code = -1;
  int signal = 0;
  // The shell's convention: the exit code, or 128 plus the signal.
  int status() const { return signal != 0 ? 128 + signal : code; }
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts arguments[0] (a path, not searched in PATH) with `arguments`;
  // false, with the reason in error(), when it could not be started.
  bool start(const std::vector<std::string>& arguments, const Redirect& out = {},
             const Redirect& err = {});
  // Why the last start failed; empty after a successful one.
  const std::string& error() const { return m_error; }

  // Reads the piped stdout up to and including the next newline; returns
  // what arrived, which lacks the newline when the child closed its output
  // or `timeout` passed first.
  std::string readLine(std::chrono::milliseconds timeout);
  // Closes our end of the stdout pipe once nothing more is to be read.
  void closeOutput();

  // True while the child has not been reaped.
  bool isRunning() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }
  // Waits up to `timeout` for the child to end; its exit, or nullopt while
  // it still runs. After the child ended, answers the same exit again.
  std::optional<Exit> waitFor(std::chrono::milliseconds timeout);
  // Sends SIGTERM and waits `grace`; then SIGKILL. The exit, or nullopt when
  // it had to be killed.
  std::optional<Exit> stop(std::chrono::milliseconds grace);
  // SIGKILL and reap at once.
  void kill();

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  std::optional<Exit> m_exit;
  std::string m_error;
};

}  // namespace verbora::testsupport
