#pragma once
// Lenient readers for the crossword level files: a key that is missing, or
// holds another JSON type, reads as empty text, 0 or false, as the level
// format promises, instead of throwing out of a frame. Any thread.

#include "engine/io/JsonRecord.h"

#include <string>
#include <string_view>

namespace verbora::Tessarel {

// The text under `key`, or "" when absent or not a string.
std::string readText(const io::Json& node, std::string_view key);
// The integer under `key` (a fractional number is truncated), or 0.
int readInt(const io::Json& node, std::string_view key);
// The boolean under `key`, or false.
bool readBool(const io::Json& node, std::string_view key);

}  // namespace verbora::Tessarel
