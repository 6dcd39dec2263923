#pragma once
// Decimal integers that arrive as text (account fields, stored texts).
//
// The game reads numbers that the backend and the stored settings keep as
// text. A bad value must not stop the game: parseDecimal() answers a fallback
// and logs a warning, once per call site so that a value read every frame
// does not flood the log. Any thread.

#include <optional>
#include <string_view>

namespace verbora::io {

// The value of `text` as a decimal int: optional '+' or '-', digits, spaces
// and tabs around it tolerated. Empty, other characters or a value outside
// int give nullopt.
std::optional<int> tryParseDecimal(std::string_view text);

// Same as tryParseDecimal, but a bad text gives `fallback` and one warning
// per call site (`file` and `line` are filled in by the compiler; the
// builtins stand in for std::source_location, which the fuzz builds' clang
// cannot take from this standard library).
int parseDecimal(std::string_view text, int fallback = 0, const char* file = __builtin_FILE(),
                 unsigned line = __builtin_LINE());

}  // namespace verbora::io
