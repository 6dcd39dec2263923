#pragma once
// The private folder a real verbora-server runs in for the end-to-end tests:
// data/ for its database and content/ made by verbora-content, removed with
// everything in it when the object goes. A missing binary or a failed
// generation leaves it unavailable, with the reason, so a test can fail saying why.

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace verbora::testsupport {

class ServerFolder {
 public:
  // Checks that verbora-server and verbora-content are in `binFolder`, makes
  // "<temp>/<prefix>-XXXXXX" and generates `levels` levels into content/
  // (`crosswords` crossword levels, at least the 599 the generator accepts,
  // so that every bonus level can be opened; no pictures).
  ServerFolder(const std::filesystem::path& binFolder, std::string_view prefix, int levels,
               int crosswords = 599);

  // Empty when the folder is ready, else why not.
  const std::string& unavailable() const { return m_unavailable; }
  // The folder itself; empty when the binaries are missing.
  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path data() const { return m_path / "data"; }
  std::filesystem::path content() const { return m_path / "content"; }
  const std::filesystem::path& serverBinary() const { return m_server; }

 private:
  std::unique_ptr<TempFolder> m_folder;
  std::filesystem::path m_path;
  std::filesystem::path m_server;
  std::string m_unavailable;
};

}  // namespace verbora::testsupport
