#pragma once
// The user's data folder: whole-file reads and crash-safe whole-file writes.
//
// The folder is $VERBORA_DATA_DIR when set, else $XDG_DATA_HOME/verbora,
// else ~/.local/share/verbora; tests pass their own root. Files are named
// relative to the root ("playerData.json", "pictures/level_3.png"); a name
// that is empty, absolute, holds a ".." or "." part, an empty part or a NUL
// byte is refused, so a name that came from outside cannot reach a file
// outside the folder.
//
// A write goes to a temporary file beside the target, is flushed to disk,
// renamed over the target and the folder is flushed, so a crash or a failed
// step leaves either the old file whole or the new one whole, never a mix.
// Temporary files start with '.' and contain ".tmp-"; list() never shows them.
//
// A DataFolder is a value that names a root; it keeps no open files. Calls on
// different files may come from any thread; writes of one file from two
// threads at once end with one of the two contents.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::io {

// The steps of an atomic write, in order; the test hook may fail any of them.
enum class WriteStep { CreateTemporary, WriteData, SyncFile, Rename, SyncFolder };

class DataFolder {
 public:
  // Uses `root` as the folder, creating it (and its parents) when missing.
  explicit DataFolder(std::filesystem::path root);

  // The process-wide folder at defaultRoot(), made on first use and kept until
  // the process exits.
  static DataFolder& instance();

  // $VERBORA_DATA_DIR, else $XDG_DATA_HOME/verbora, else $HOME/.local/share/verbora
  // (else ./verbora-data when HOME is unset).
  static std::filesystem::path defaultRoot();

  // True when `name` is a safe relative name as described above.
  static bool isSafeName(std::string_view name);

  // The folder's root.
  const std::filesystem::path& root() const { return m_root; }

  // The full path of `name`, or nullopt when the name is not safe.
  std::optional<std::filesystem::path> resolve(std::string_view name) const;

  // True when `name` is safe and names an existing regular file.
  bool exists(std::string_view name) const;

  // The whole file as text (bytes as they are); nullopt, with a reason in
  // *error, when it is missing, unreadable or the name is not safe.
  std::optional<std::string> readText(std::string_view name, std::string* error = nullptr) const;

  // The whole file as bytes; nullopt as for readText.
  std::optional<std::vector<std::uint8_t>> readBytes(std::string_view name,
                                                     std::string* error = nullptr) const;

  // Replaces the file atomically (see above), creating sub-folders as needed.
  // False, with a reason in *error, when any step fails; the old file is then
  // unchanged unless only the final folder flush failed.
  bool writeText(std::string_view name, std::string_view text, std::string* error = nullptr) const;

  // Same as writeText for bytes.
  bool writeBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                  std::string* error = nullptr) const;

  // Deletes the file. True when it is gone afterwards (also when it never was).
  bool remove(std::string_view name, std::string* error = nullptr) const;

  // Names of the regular files directly in `folder` (a safe name, or "" for the
  // root), sorted, without temporary files.
  std::vector<std::string> list(std::string_view folder = "") const;

  // Test hook: called before each step of every write in this process; when it
  // answers true the step fails as if the system had refused it. An empty
  // function removes the hook. Not for use outside tests.
  static void setWriteFailureHook(std::function<bool(WriteStep)> hook);

 private:
  bool writeAtomically(std::string_view name, const void* data, std::size_t size,
                       std::string* error) const;

  std::filesystem::path m_root;
};

}  // namespace verbora::io
