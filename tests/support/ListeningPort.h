#pragma once
// The hand-shake of our servers: once a server accepts connections it writes
// "listening port=N" as the first line of its stdout, which is how a test
// learns the port it chose when started with port 0.

#include "tests/support/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace verbora::testsupport {

// The N of the first "listening port=N" in `text`, once the number is
// complete (something follows its digits); 0 when there is none yet.
int parseListeningPort(std::string_view text);

// Reads the first line of the child's piped stdout within `timeout` and
// closes the pipe; the port it announces, or 0. `*line` (when given) gets
// what was read, for the failure message.
int readListeningPort(ChildProcess& child, std::chrono::milliseconds timeout,
                      std::string* line = nullptr);

// Polls `file`, where the child's stdout goes, until it announces a port,
// the child exits or `timeout` passes; the port, or 0. `*text` (when given)
// gets the file's last text read, for the failure message.
int awaitListeningPortInFile(ChildProcess& child, const std::filesystem::path& file,
                             std::chrono::milliseconds timeout, std::string* text = nullptr);

}  // namespace verbora::testsupport
