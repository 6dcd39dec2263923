#pragma once
// The whole numbers inside documents the server hands to the game: the
// content document's level, event and reward fields, and a house-ad
// creative's duration. The game reads each into an int, so a fraction
// (4.9), an exponent (1e42) or a value outside the int range would reach it
// as a number it cannot hold; the server refuses such a document when it
// loads it instead, naming the first field at fault. Pure functions, any
// thread.

#include "engine/io/JsonRecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace verbora::server {

// Nothing when `value` is a JSON integer from `minimum` to `maximum`; else
// the reason, naming `path` ("levels_info[3].level must be ...").
std::optional<std::string> checkInteger(const io::Json& value, const std::string& path,
                                        std::int64_t minimum, std::int64_t maximum);

// The first integer field of the content document that is not an integer
// in the range of the game's int fields; nothing when all are. Fields that
// are absent or null keep the game's defaults and pass.
std::optional<std::string> checkContentNumbers(const io::Json& document);

}  // namespace verbora::server
