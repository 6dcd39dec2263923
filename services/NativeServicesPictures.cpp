/*
 * Works out which folder holds the user's pictures, in three layers. picturesFolderOfUser reads
 * the environment, picturesFolder reads the configuration file and supplies the default, and
 * picturesFromUserDirs parses the text without touching the disk. An empty optional from the
 * parser means the default applies, while one from the outermost function means there is no home
 * to build on. No folder is created or checked for existence here.
 */
#include "services/NativeServicesPictures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace verbora::gallery {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The carriage return is dropped only at the back, so values on lines ending in CRLF still close
  // on their quote.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The quoted value with the shell escapes the file may hold (\" \\ \$ \`) undone.
std::optional<std::string> unquote(std::string_view value) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Whatever follows a backslash is taken literally, so an escaped quote passes here while a
    // bare one below rejects the value.
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[++i];
    } else if (value[i] == '"') {
      return std::nullopt;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::filesystem::path> picturesFromUserDirs(std::string_view text,
                                                          const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.empty() || line.front() == '#' || !line.starts_with(kKey)) continue;
    const auto value = unquote(trim(line.substr(kKey.size())));
    if (!value) continue;
    std::filesystem::path path;
    if (value->starts_with("$HOME/")) {
      // substr(6) drops "$HOME/": with home /home/ana, "$HOME/Pics" becomes /home/ana/Pics, and a
      // bare "$HOME/" becomes /home/ana/ with its slash, hence the second comparison below.
      path = home / value->substr(6);
    } else if (*value == "$HOME") {
      path = home;
    } else if (value->starts_with("/")) {
      path = *value;
    } else {
      continue;  // the file allows only these two forms
    }
    // The last valid line wins, as when the shell sources the file.
    found = path.lexically_normal();
  }
  // Tested after the loop, so a last line naming the home folder also cancels an earlier usable
  // one.
  if (!found) return std::nullopt;
  // A folder set to the home folder itself is switched off.
  if (*found == home.lexically_normal() || *found == (home / "").lexically_normal())
    return std::nullopt;
  return found;
}

std::filesystem::path picturesFolder(const std::filesystem::path& home,
                                     const std::filesystem::path& configHome) {
  std::ifstream in(configHome / "user-dirs.dirs");
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    if (auto path = picturesFromUserDirs(text.str(), home)) return *path;
  }
  return home / "Pictures";
}

std::optional<std::filesystem::path> picturesFolderOfUser() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  const std::filesystem::path configHome = config && *config == '/'
                                               ? std::filesystem::path(config)
                                               : std::filesystem::path(home) / ".config";
  return picturesFolder(home, configHome);
}

}  // namespace verbora::gallery
