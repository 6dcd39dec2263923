/*
 * Checks names and texts byte by byte, refusing empty or overlong input first.
 */
#include "realtime/protocol/Limits.h"

namespace verbora::realtime {

bool isIdentifier(std::string_view name) {
  if (name.empty() || name.size() > kMaxIdentifierBytes) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool isPrintableText(std::string_view text, std::size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (char c : text) {
    // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from counting as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace verbora::realtime
