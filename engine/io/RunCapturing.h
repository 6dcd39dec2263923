#pragma once
// Runs another program as a child with a time limit: an argument vector
// (posix_spawnp, arguments[0] looked up in PATH, never a shell), stdin and
// stderr on /dev/null, stdout read into memory up to a bound. Used where the
// game or a server asks a system program for something (the speech
// synthesiser, the user's service manager). Blocks the calling thread until
// the program ends or is killed; any thread may call.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace verbora::io {

// Runs `arguments` and returns its stdout, or nothing when it could not
// start, exited non-zero, wrote more than `maxBytes` or ran past `limit`
// (it is then killed).
std::optional<std::string> runCapturing(const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds limit, std::size_t maxBytes);

}  // namespace verbora::io
