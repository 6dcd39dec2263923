/*
 * Cuts UTF-8 text into code points for the board's cells and strips whitespace around text read
 * in.
 */
#include "wordsearch/Letters.h"

namespace verbora {

namespace {
// Length of the UTF-8 sequence that starts with `lead`, 1 for a stray byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}
}  // namespace

std::vector<std::string> splitLetters(std::string_view text) {
  std::vector<std::string> letters;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
    bool complete = i + length <= text.size();
    for (std::size_t k = 1; complete && k < length; ++k) {
      // Each following byte must look like 10xxxxxx. For 0xC3 then 'a' (0x61), 0x61 & 0xC0 is
      // 0x40, so 0xC3 is kept alone and 'a' is read next.
      complete = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!complete) length = 1;
    letters.emplace_back(text.substr(i, length));
    i += length;
  }
  return letters;
}

std::string trimmed(std::string_view text) {
  const char* spaces = " \t\r\n";
  std::size_t first = text.find_first_not_of(spaces);
  // Empty or all-whitespace text ends here, before last is used.
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(spaces);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace verbora
