/*
 * Reads and replaces whole files under a root folder, reporting a failure through the return value
 * and an optional error text. Public calls that take a file name turn it into a path through
 * resolve(), which refuses unsafe names before the disk is touched. Both read calls share one
 * template, and both write calls end in writeAtomically(), which creates, fills, flushes, closes
 * and renames a temporary file in that fixed order. Before its steps a write also asks a
 * process-wide failure hook, kept behind a mutex, whether to pretend that the step failed.
 */
#include "engine/io/DataFolder.h"

#include "engine/io/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace verbora::io {
namespace {

namespace fs = std::filesystem;

std::mutex& hookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<bool(WriteStep)>& failureHook() {
  static std::function<bool(WriteStep)> hook;
  return hook;
}

// The hook runs while the mutex is held, so it must not write through a DataFolder or replace the
// hook itself: locking the mutex again on the same thread is undefined behaviour, typically a
// deadlock.
bool injectedFailure(WriteStep step) {
  std::lock_guard lock(hookMutex());
  return failureHook() && failureHook()(step);
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string systemError(std::string_view what, const fs::path& path, int code) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(code);
}

// Must match the names built in writeAtomically(): "a.json" is written through ".a.json.tmp-" plus
// six characters. Both tests have to hold, so an ordinary dot file is still listed.
bool isTemporaryName(std::string_view name) {
  return !name.empty() && name.front() == '.' && name.find(".tmp-") != std::string_view::npos;
}

// Closes a descriptor on every path out of a write.
struct Descriptor {
  // -1 means nothing to close; whoever closes the descriptor by hand must set it back to -1, or
  // the destructor closes it a second time.
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A rename changes the folder, not the file, so the folder needs its own fsync before the new name
// is sure to be on disk.
bool syncFolder(const fs::path& folder) {
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

template <class Container>
std::optional<Container> readWhole(const DataFolder& folder, std::string_view name,
                                   std::string* error) {
  auto path = folder.resolve(name);
  if (!path) {
    setError(error, "unsafe file name: " + std::string(name));
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    setError(error, systemError("cannot open", *path, errno));
    return std::nullopt;
  }
  Container data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    setError(error, "cannot read " + path->string());
    return std::nullopt;
  }
  return data;
}

}  // namespace

DataFolder::DataFolder(fs::path root) : m_root(std::move(root)) {
  // A failure here goes unreported; a later write creates the folders again and returns the error
  // then.
  std::error_code ignored;
  fs::create_directories(m_root, ignored);
}

DataFolder& DataFolder::instance() {
  // Never deleted, so the folder can still be used while static objects are being destroyed.
  static DataFolder* folder = new DataFolder(defaultRoot());
  return *folder;
}

fs::path DataFolder::defaultRoot() {
  if (const char* dir = std::getenv("VERBORA_DATA_DIR"); dir && *dir) return fs::path(dir);
  // An empty variable counts as unset. A relative XDG_DATA_HOME is skipped as well, while
  // VERBORA_DATA_DIR is taken even when relative.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "verbora";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "verbora";
  }
  return fs::path("verbora-data");
}

bool DataFolder::isSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
    return false;
  std::size_t start = 0;
  // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2, the
  // size, finds an empty part and refuses the name. For "a" start becomes 2, past the size of 1,
  // and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<fs::path> DataFolder::resolve(std::string_view name) const {
  if (!isSafeName(name)) return std::nullopt;
  return m_root / fs::path(std::string(name));
}

bool DataFolder::exists(std::string_view name) const {
  auto path = resolve(name);
  std::error_code ignored;
  return path && fs::is_regular_file(*path, ignored);
}

std::optional<std::string> DataFolder::readText(std::string_view name, std::string* error) const {
  return readWhole<std::string>(*this, name, error);
}

std::optional<std::vector<std::uint8_t>> DataFolder::readBytes(std::string_view name,
                                                               std::string* error) const {
  return readWhole<std::vector<std::uint8_t>>(*this, name, error);
}

bool DataFolder::writeText(std::string_view name, std::string_view text, std::string* error) const {
  return writeAtomically(name, text.data(), text.size(), error);
}

bool DataFolder::writeBytes(std::string_view name, std::span<const std::uint8_t> bytes,
                            std::string* error) const {
  return writeAtomically(name, bytes.data(), bytes.size(), error);
}

bool DataFolder::writeAtomically(std::string_view name, const void* data, std::size_t size,
                                 std::string* error) const {
  auto target = resolve(name);
  if (!target) {
    setError(error, "unsafe file name: " + std::string(name));
    return false;
  }
  const fs::path folder = target->parent_path();
  std::error_code code;
  fs::create_directories(folder, code);
  if (code) {
    setError(error, "cannot create folder " + folder.string() + ": " + code.message());
    return false;
  }

  // The temporary file sits in the target's own folder because rename() cannot cross file systems.
  // mkostemp() overwrites the six X characters in place, so this string holds the real name
  // afterwards.
  std::string temporary = (folder / ("." + target->filename().string() + ".tmp-XXXXXX")).string();
  Descriptor file;
  if (injectedFailure(WriteStep::CreateTemporary)) {
    // A simulated failure sets errno itself, because the shared error branch below builds its
    // message from it.
    errno = EACCES;
  } else {
    file.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  }
  if (file.fd < 0) {
    setError(error, systemError("cannot create a temporary file in", folder, errno));
    return false;
  }
  // From here on a failure must not leave the temporary file behind.
  auto fail = [&](std::string_view what, int errorNumber) {
    setError(error, systemError(what, *target, errorNumber));
    ::unlink(temporary.c_str());
    return false;
  };

  const char* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  // write() may take fewer bytes than asked: with 10 bytes and 4 taken, the next round offers the
  // 6 that start at offset 4. The hook is asked again before each round.
  while (written < size) {
    if (injectedFailure(WriteStep::WriteData)) return fail("cannot write", ENOSPC);
    ssize_t count = ::write(file.fd, bytes + written, size - written);
    if (count < 0) {
      // A signal interrupted the call before anything was written, so the same range is tried
      // again.
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    written += static_cast<std::size_t>(count);
  }
  // Empty contents skip the loop, so the hook is asked about WriteData here instead.
  if (size == 0 && injectedFailure(WriteStep::WriteData)) return fail("cannot write", ENOSPC);
  if (injectedFailure(WriteStep::SyncFile)) return fail("cannot flush", EIO);
  // Has to come before the rename; otherwise a power cut could leave the new name pointing at
  // contents that never reached the disk.
  if (::fsync(file.fd) != 0) return fail("cannot flush", errno);
  if (::close(file.fd) != 0) {
    // The descriptor is given up even when close() fails, since closing the same number again
    // could hit a file another thread has just opened.
    file.fd = -1;
    return fail("cannot close", errno);
  }
  file.fd = -1;
  if (injectedFailure(WriteStep::Rename)) return fail("cannot replace", EACCES);
  if (::rename(temporary.c_str(), target->c_str()) != 0) return fail("cannot replace", errno);
  // The new contents are in place; only their survival across a power cut
  // depends on the folder flush, so its failure is reported but not undone.
  if (injectedFailure(WriteStep::SyncFolder) || !syncFolder(folder)) {
    setError(error, "cannot flush folder " + folder.string());
    logWarning("datafolder", "write done but the folder could not be flushed",
               {{"file", std::string(name)}});
    return false;
  }
  return true;
}

bool DataFolder::remove(std::string_view name, std::string* error) const {
  auto path = resolve(name);
  if (!path) {
    setError(error, "unsafe file name: " + std::string(name));
    return false;
  }
  // A file that is already missing counts as deleted.
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    setError(error, systemError("cannot delete", *path, errno));
    return false;
  }
  // The result is ignored: the file is gone from view either way, and only its staying gone after
  // a power cut depends on this flush.
  syncFolder(path->parent_path());
  return true;
}

std::vector<std::string> DataFolder::list(std::string_view folder) const {
  std::vector<std::string> names;
  fs::path directory = m_root;
  if (!folder.empty()) {
    auto resolved = resolve(folder);
    if (!resolved) return names;
    directory = *resolved;
  }
  std::error_code code;
  // The error-code overloads keep this from throwing: a missing folder gives an empty list, and an
  // error midway ends the list with the names found so far.
  for (fs::directory_iterator it(directory, code), end; !code && it != end; it.increment(code)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored)) continue;
    std::string name = it->path().filename().string();
    if (!isTemporaryName(name)) names.push_back(std::move(name));
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

void DataFolder::setWriteFailureHook(std::function<bool(WriteStep)> hook) {
  std::lock_guard lock(hookMutex());
  failureHook() = std::move(hook);
}

}  // namespace verbora::io
