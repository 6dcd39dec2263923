/*
 * Turns a server's start-up line into a port number. One reader takes the line from a pipe, the
 * other polls a log file, and both hand their text to the same parser. The parser answers 0 until
 * the number is certain, and the polling loop takes that 0 as its cue to go on.
 */
#include "tests/support/ListeningPort.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace verbora::testsupport {
namespace {

constexpr std::string_view kMarker = "listening port=";
constexpr auto kFilePollInterval = std::chrono::milliseconds(20);

}  // namespace

int parseListeningPort(std::string_view text) {
  std::size_t at = text.find(kMarker);
  if (at == std::string_view::npos) return 0;
  std::size_t digits = at + kMarker.size();
  std::size_t end = text.find_first_not_of("0123456789", digits);
  // Without a character after the digits the writer may still be mid-number.
  if (end == std::string_view::npos || end == digits || end - digits > 5) return 0;
  // At most five digits get here, so the sum cannot overflow an int; 99999 passes the length check
  // and is refused by the range check.
  int port = 0;
  for (std::size_t i = digits; i < end; ++i) port = port * 10 + (text[i] - '0');
  return port <= 65535 ? port : 0;
}

int readListeningPort(ChildProcess& child, std::chrono::milliseconds timeout, std::string* line) {
  std::string first = child.readLine(timeout);
  child.closeOutput();
  int port = parseListeningPort(first);
  if (line) *line = std::move(first);
  return port;
}

int awaitListeningPortInFile(ChildProcess& child, const std::filesystem::path& file,
                             std::chrono::milliseconds timeout, std::string* text) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string seen;
  int port = 0;
  for (;;) {
    // Reopened and read whole on each round, so a line caught half-written is seen complete on a
    // later one.
    std::ifstream in(file);
    seen.assign(std::istreambuf_iterator<char>(in), {});
    port = parseListeningPort(seen);
    if (port != 0 || std::chrono::steady_clock::now() >= deadline) break;
    if (child.waitFor(std::chrono::milliseconds(0))) {
      // It may have announced between the read above and its exit.
      std::ifstream last(file);
      seen.assign(std::istreambuf_iterator<char>(last), {});
      port = parseListeningPort(seen);
      break;
    }
    std::this_thread::sleep_for(kFilePollInterval);
  }
  if (text) *text = std::move(seen);
  return port;
}

}  // namespace verbora::testsupport
