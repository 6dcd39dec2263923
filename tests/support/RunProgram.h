#pragma once
// Runs a program to its end under a time limit, for tests that drive a
// command-line tool (the content generator, the game's own commands).

#include <filesystem>
#include <string>
#include <vector>

namespace verbora::testsupport {

// Runs `arguments` (arguments[0] is the program's path) with stdout and
// stderr going to `output`, or discarded when it is empty; kills it after
// `seconds`. The exit code; -1 when it could not start, crashed or was killed.
int runProgram(const std::vector<std::string>& arguments, double seconds,
               const std::filesystem::path& output = {});

}  // namespace verbora::testsupport
