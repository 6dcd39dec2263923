/*
 * Expands the numbered placeholders of a backend path in one left-to-right pass and copies
 * everything else through unchanged.
 */
#include "backend/APISEndPoint.h"

#include "engine/io/UrlEncode.h"

#include <vector>

namespace verbora {

std::string formatPath(std::string_view pattern, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> list(values);
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      const std::size_t close = pattern.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        std::size_t index = 0;
        bool digits = true;
        for (std::size_t k = i + 1; k < close; ++k) {
          if (pattern[k] < '0' || pattern[k] > '9')
            digits = false;
          else
            index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
        }
        // With one value given, "{0}" appends it encoded and jumps to the closing brace, while
        // "{1}", "{x}" and "{}" fall through and are copied character by character.
        if (digits && index < list.size()) {
          out += io::urlEncode(list[index]);
          i = close;
          continue;
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace verbora
