/*
 * Percent-encodes a string byte by byte, so a multi-byte UTF-8 character becomes several escapes.
 */
#include "engine/io/UrlEncode.h"

namespace verbora::io {

std::string urlEncode(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size());
  for (unsigned char c : value) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // High four bits first, then the low four: '/' (0x2F) becomes %2F.
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

}  // namespace verbora::io
