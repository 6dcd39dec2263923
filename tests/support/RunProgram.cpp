/*
 * Folds three endings, a failed start, an overrun of the limit and death by a signal, into the
 * same -1; a normal exit passes its own code through.
 */
#include "tests/support/RunProgram.h"

#include "tests/support/ChildProcess.h"

namespace verbora::testsupport {

int runProgram(const std::vector<std::string>& arguments, double seconds,
               const std::filesystem::path& output) {
  ChildProcess child;
  Redirect out = output.empty() ? Redirect::discard() : Redirect::truncate(output);
  // Shares stdout's destination instead of truncating the same file a second time.
  Redirect err = output.empty() ? Redirect::discard() : Redirect::sameAsStdout();
  if (!child.start(arguments, out, err)) return -1;
  auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  std::optional<Exit> exit = child.waitFor(limit);
  if (!exit) {
    child.kill();
    return -1;
  }
  return exit->signal != 0 ? -1 : exit->code;
}

}  // namespace verbora::testsupport
