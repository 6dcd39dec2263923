#pragma once
// Where the desktop keeps the user's pictures, as xdg-user-dir answers it:
// the XDG_PICTURES_DIR line of user-dirs.dirs in $XDG_CONFIG_HOME (else
// ~/.config), whose value is an absolute path or one starting with
// "$HOME/". A missing file, a missing or malformed line, a relative path,
// and a line that points at the home folder itself (how the file marks a
// folder as switched off) all fall back to ~/Pictures.
//
// Pure functions of their arguments (the environment is read by the caller);
// any thread.

#include <filesystem>
#include <optional>
#include <string_view>

namespace verbora::gallery {

// The pictures folder named by the text of a user-dirs.dirs file, for a
// user whose home is `home`; nothing when the text names none usable.
std::optional<std::filesystem::path> picturesFromUserDirs(std::string_view userDirsText,
                                                          const std::filesystem::path& home);

// The pictures folder for `home` with its configuration in `configHome`
// (reads configHome/user-dirs.dirs); ~/Pictures when it names none.
std::filesystem::path picturesFolder(const std::filesystem::path& home,
                                     const std::filesystem::path& configHome);

// The same from $HOME and $XDG_CONFIG_HOME; nothing without a home.
std::optional<std::filesystem::path> picturesFolderOfUser();

}  // namespace verbora::gallery
