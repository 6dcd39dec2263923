/*
 * Copies the bytes once into a memfd and ties the descriptor to the object, which closes it when
 * its last shared owner lets go.
 */
#include "server/ResponseFile.h"

#include <sys/mman.h>
#include <unistd.h>

namespace verbora::server {

std::shared_ptr<const ResponseFile> ResponseFile::create(std::string_view bytes) {
  int descriptor = ::memfd_create("verbora-response", MFD_CLOEXEC);
  if (descriptor < 0) return nullptr;
  std::size_t written = 0;
  // write may take fewer bytes than asked, so each round goes on from the count reached.
  while (written < bytes.size()) {
    ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(descriptor);
      return nullptr;
    }
    written += static_cast<std::size_t>(n);
  }
  return std::shared_ptr<const ResponseFile>(new ResponseFile(descriptor, bytes.size()));
}

ResponseFile::~ResponseFile() { ::close(m_descriptor); }

}  // namespace verbora::server
