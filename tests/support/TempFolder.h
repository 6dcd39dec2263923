#pragma once
// A private folder under the system's temporary folder, made with a unique
// name and removed with everything in it when the object goes. Paths handed
// out stay valid for the object's lifetime.

#include <filesystem>
#include <string_view>

namespace verbora::testsupport {

class TempFolder {
 public:
  // Makes "<temp>/<prefix>-XXXXXX"; throws std::runtime_error when it cannot.
  explicit TempFolder(std::string_view prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace verbora::testsupport
