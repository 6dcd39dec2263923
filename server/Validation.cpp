/*
 * Decides whether text fits one of several strict formats by scanning its bytes, without changing
 * or repairing it. Two small helpers hold the shared character rules, and the larger checks build
 * on the UTF-8 decoder and the decimal parser. No state is kept between calls.
 */
#include "server/Validation.h"

namespace verbora::server {
namespace {

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool isPrintableAscii(std::string_view text, std::size_t maxBytes) {
  if (text.empty() || text.size() > maxBytes) return false;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = 0;
    std::uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      length = 2;
      code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3;
      code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4;
      code = byte & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length and catches overlong forms: C0 80 decodes to 0, below the
    // 0x80 that two bytes must reach. C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

std::optional<std::int64_t> parseDecimal(std::string_view text, std::int64_t maximum) {
  // Ten digits reach at most 9,999,999,999, so the sum cannot overflow before it is compared with
  // the maximum. Leading zeros are accepted.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > maximum) return std::nullopt;
  return value;
}

bool isValidDeviceId(std::string_view text) { return isPrintableAscii(text, 128); }

bool isValidText(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes || !isValidUtf8(text)) return false;
  for (char c : text) {
    // Unsigned, so that the bytes of multi-byte characters are not taken for control characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool isValidAvatarName(std::string_view text) {
  if (text.size() > 64) return false;
  auto underscore = text.find('_');
  if (underscore == std::string_view::npos || underscore == 0) return false;
  std::string_view word = text.substr(0, underscore);
  for (char c : word) {
    if (!isWordCharacter(c)) return false;
  }
  // A second underscore would land in this part and fail as a non-digit, so a_b_3 is refused.
  auto number = parseDecimal(text.substr(underscore + 1), 1'000'000);
  return number && *number >= 1;
}

bool isValidIdempotencyKey(std::string_view text) { return isPrintableAscii(text, 128); }

bool isValidImageName(std::string_view text) {
  constexpr std::string_view kSuffix = ".png";
  if (text.size() <= kSuffix.size() || text.size() > 128) return false;
  if (text.substr(text.size() - kSuffix.size()) != kSuffix) return false;
  for (char c : text.substr(0, text.size() - kSuffix.size())) {
    if (!isWordCharacter(c) && c != '_') return false;
  }
  return true;
}

}  // namespace verbora::server
