/*
 * Pairs mkdtemp() in the constructor with a recursive delete in the destructor.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace verbora::testsupport {

TempFolder::TempFolder(std::string_view prefix) {
  // mkdtemp() replaces the X characters in place, so it needs a writable string.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder from " + pattern);
  m_path = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code, remove_all() reports a failed delete there instead of throwing
  // filesystem_error.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace verbora::testsupport
