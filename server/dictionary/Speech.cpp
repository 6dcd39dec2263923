#include "server/dictionary/Speech.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace verbora::server::dictionary {
namespace {

constexpr auto kLimit = std::chrono::seconds(5);
constexpr std::size_t kMaxIpaBytes = 4096;
constexpr std::size_t kMaxWavBytes = 4 * 1024 * 1024;

void putLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Writing to a pipe, espeak-ng cannot seek back to fill in the lengths, so
// its header claims an endless stream; players that trust the lengths read
// past the end. Sets the RIFF and data lengths to what arrived; false when
// there is no data chunk.
bool fixWavLengths(std::string& bytes) {
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::uint32_t length = littleEndian32(bytes, at + 4);
    if (bytes.compare(at, 4, "data") == 0) {
      putLittleEndian32(bytes, at + 4, static_cast<std::uint32_t>(bytes.size() - at - 8));
      putLittleEndian32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
      return true;
    }
    at += 8 + static_cast<std::size_t>(length) + (length & 1);
  }
  return false;
}

}  // namespace

std::optional<std::string> runCapturing(const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds limit, std::size_t maxBytes) {
  if (arguments.empty()) return std::nullopt;
  int pipeEnds[2];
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
    if (output.size() > maxBytes) {
      failed = true;
      break;
    }
  }
  ::close(pipeEnds[0]);
  if (failed) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

Speech::Speech(std::string program) : m_program(std::move(program)) {}

std::optional<std::string> Speech::ipa(const std::string& word) const {
  m_started.fetch_add(1, std::memory_order_relaxed);
  auto output = runCapturing({m_program, "-q", "--ipa", word}, kLimit, kMaxIpaBytes);
  if (!output) return std::nullopt;
  std::string text = *output;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
    text.pop_back();
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  return text.substr(start);
}

std::optional<std::string> Speech::wav(const std::string& word) const {
  m_started.fetch_add(1, std::memory_order_relaxed);
  auto output = runCapturing({m_program, "--stdout", word}, kLimit, kMaxWavBytes);
  // A WAV file starts "RIFF....WAVE"; anything else is not a sound.
  if (!output || output->size() < 44 || output->compare(0, 4, "RIFF") != 0 ||
      output->compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  if (!fixWavLengths(*output)) return std::nullopt;
  return output;
}

}  // namespace verbora::server::dictionary
