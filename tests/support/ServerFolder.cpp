/*
 * Does all its work in the constructor, in a fixed order: check both binaries, make the temporary
 * folder, run the generator into it. A missing binary or a failed run is recorded in
 * m_unavailable, while an exception from TempFolder passes through to the caller.
 */
#include "tests/support/ServerFolder.h"

#include "tests/support/RunProgram.h"

#include <unistd.h>

namespace verbora::testsupport {
namespace {

// Generous: a small content set takes seconds, sanitizer builds several times longer.
constexpr double kGeneratorSeconds = 120;

}  // namespace

ServerFolder::ServerFolder(const std::filesystem::path& binFolder, std::string_view prefix,
                           int levels, int crosswords)
    : m_server(binFolder / "verbora-server") {
  const std::filesystem::path generator = binFolder / "verbora-content";
  // Checked before anything is created, so on this path m_folder stays null and path() empty.
  if (::access(m_server.c_str(), X_OK) != 0 || ::access(generator.c_str(), X_OK) != 0) {
    m_unavailable = "verbora-server or verbora-content is not built in " + binFolder.string();
    return;
  }
  m_folder = std::make_unique<TempFolder>(prefix);
  // data() and content() are derived from m_path, so it has to be set before either is used.
  m_path = m_folder->path();
  std::filesystem::create_directories(data());
  if (runProgram(
          {generator.string(), "--out", content().string(), "--levels", std::to_string(levels),
           "--crosswords", std::to_string(crosswords), "--no-pictures"},
          kGeneratorSeconds) != 0) {
    m_unavailable = "verbora-content failed";
  }
}

}  // namespace verbora::testsupport
