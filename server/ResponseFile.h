#pragma once
// A whole answer that never changes (head and body of the content
// document), held in an anonymous in-memory file so that a session can hand
// it to sendfile(2): the kernel then passes page references to the socket
// instead of copying the bytes out of the process for every request, which
// is what makes a static file server fast. Owned through a shared pointer by
// whoever builds it and by every session sending it; immutable, so any
// thread may use it.

#include <cstddef>
#include <memory>
#include <string_view>

namespace verbora::server {

class ResponseFile {
 public:
  // A file holding `bytes`, or null when the system cannot make one (the
  // caller then sends from memory).
  static std::shared_ptr<const ResponseFile> create(std::string_view bytes);
  ~ResponseFile();
  ResponseFile(const ResponseFile&) = delete;
  ResponseFile& operator=(const ResponseFile&) = delete;

  int descriptor() const { return m_descriptor; }
  std::size_t size() const { return m_size; }

 private:
  ResponseFile(int descriptor, std::size_t size) : m_descriptor(descriptor), m_size(size) {}
  int m_descriptor;
  std::size_t m_size;
};

}  // namespace verbora::server
