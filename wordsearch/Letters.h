#pragma once
// Splitting a word into its characters. Words are UTF-8; a "letter" of the
// board is one code point, so a word with accents still gives one cell per
// character. Pure; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace verbora {

// The code points of `text`, each as its own UTF-8 string. A malformed byte
// is taken as a character of its own, so nothing is dropped.
std::vector<std::string> splitLetters(std::string_view text);

// Text with the whitespace at both ends removed.
std::string trimmed(std::string_view text);

}  // namespace verbora
