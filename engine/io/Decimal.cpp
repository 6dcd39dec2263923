/*
 * Reads integers strictly and puts a forgiving layer on top. tryParseDecimal trims blanks, handles
 * a leading plus and requires the digits to fill the rest; parseDecimal turns its nullopt into the
 * fallback. Failed call sites are kept in a mutex-guarded set that lasts for the whole process.
 */
#include "engine/io/Decimal.h"

#include "engine/io/Log.h"

#include <charconv>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace verbora::io {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Remembers the call sites that have already warned.
bool firstFailureAt(const char* file, unsigned line) {
  static std::mutex mutex;
  static std::set<std::pair<std::string, unsigned>> seen;
  std::lock_guard lock(mutex);
  return seen.emplace(file, line).second;
}

}  // namespace

std::optional<int> tryParseDecimal(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // from_chars takes '-' but not '+'; a '+' followed by another sign is bad.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this check "+-5" would lose its plus and be read as -5.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Stopping early is a failure too: "12a" parses 12 but leaves end at the 'a'. A value outside
  // int comes back as an error code.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int parseDecimal(std::string_view text, int fallback, const char* file, unsigned line) {
  if (auto value = tryParseDecimal(text)) return *value;
  if (firstFailureAt(file, line)) {
    // The logged text is cut to 64 characters, so a huge bad value cannot swell the entry.
    logWarning("decimal", "text is not a decimal integer; using the fallback",
               {{"text", text.substr(0, 64)},
                {"fallback", fallback},
                {"at", std::string(file) + ":" + std::to_string(line)}});
  }
  return fallback;
}

}  // namespace verbora::io
