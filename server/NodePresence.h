#pragma once
// Whether other server processes use the same database file, cheaply
// enough to ask before every cached read.
//
// Each process holds a read lock (an open-file-description lock, fcntl
// F_OFD_SETLK) on the first byte of a small file beside the database for
// as long as it runs, and once it holds it writes a random token of its own
// into the file. A process is alone while asking whether a write lock would
// conflict (F_OFD_GETLK, which changes no lock) finds no lock but its own;
// a token different from the one it last saw means another process started
// since, and may have written anything. (A starting process holds its lock
// before it writes its token, so a look that finds no one may miss only a
// start whose node has not written yet.) The kernel drops the locks of a
// process that dies, so a crashed node never makes the others think it is
// still there. Thread-safe.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace verbora::server {

class NodePresence {
 public:
  // Opens (creating) `path` and marks this start. Throws std::runtime_error
  // when the file cannot be opened or locked.
  explicit NodePresence(const std::string& path);
  ~NodePresence();
  NodePresence(const NodePresence&) = delete;
  NodePresence& operator=(const NodePresence&) = delete;

  // True when no other process uses the file now and none has since the
  // last look. When one has been and gone, `forget` runs (to drop what was
  // cached meanwhile) before any later call can answer true.
  bool isAlone(const std::function<void()>& forget);

 private:
  std::uint64_t readToken() const;
  int m_file = -1;
  const std::uint64_t* m_token = nullptr;  // the file's token, mapped; null: read it
  std::mutex m_mutex;
  std::uint64_t m_seenToken = 0;
};

}  // namespace verbora::server
