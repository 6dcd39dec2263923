#include "server/NodePresence.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>

namespace verbora::server {

NodePresence::NodePresence(const std::string& path) {
  m_file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (m_file < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  if (::fcntl(m_file, F_OFD_SETLKW, &lock) != 0) {
    ::close(m_file);
    throw std::runtime_error(path + ": cannot lock: " + std::strerror(errno));
  }
  std::random_device device;
  m_seenToken =
      (std::uint64_t{device()} << 32) ^ device() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (::pwrite(m_file, &m_seenToken, sizeof m_seenToken, 0) !=
      static_cast<ssize_t>(sizeof m_seenToken)) {
    ::close(m_file);
    throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
  }
  // Other processes' tokens are read from the page they write through, a
  // load instead of a system call on every look.
  void* mapped = ::mmap(nullptr, sizeof m_seenToken, PROT_READ, MAP_SHARED, m_file, 0);
  if (mapped != MAP_FAILED) m_token = static_cast<const std::uint64_t*>(mapped);
}

NodePresence::~NodePresence() {
  if (m_token) ::munmap(const_cast<std::uint64_t*>(m_token), sizeof *m_token);
  if (m_file >= 0) ::close(m_file);  // also releases the lock
}

std::uint64_t NodePresence::readToken() const {
  if (m_token) return __atomic_load_n(m_token, __ATOMIC_ACQUIRE);
  std::uint64_t token = 0;
  if (::pread(m_file, &token, sizeof token, 0) != static_cast<ssize_t>(sizeof token)) return 0;
  return token;
}

bool NodePresence::isAlone(const std::function<void()>& forget) {
  // Our own lock never conflicts with a lock asked through the same open
  // file, so any lock reported belongs to another process.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 1;
  if (::fcntl(m_file, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK) return false;
  const std::uint64_t token = readToken();
  std::lock_guard lock(m_mutex);
  if (token == m_seenToken) return true;
  forget();
  m_seenToken = token;
  return false;
}

}  // namespace verbora::server
