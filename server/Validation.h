#pragma once
// Checks applied to every field that arrives from outside, before anything
// is stored. Each returns false (or nothing) for input that must be refused;
// none of them throws. Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string_view>

namespace verbora::server {

// The largest amount, count or level a request may carry; totals stay far
// below the range of a 64-bit integer even after many additions.
inline constexpr std::int64_t kMaxAmount = 1'000'000'000;

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// A non-negative decimal integer of at most 10 digits and at most `maximum`;
// nothing for anything else (signs, spaces, empty text).
std::optional<std::int64_t> parseDecimal(std::string_view text, std::int64_t maximum = kMaxAmount);

// A device id: 1 to 128 printable ASCII characters without spaces.
bool isValidDeviceId(std::string_view text);

// Free text such as a display name: valid UTF-8, no control characters, at
// most `maxBytes` bytes.
bool isValidText(std::string_view text, std::size_t maxBytes);

// An avatar picture name: a word of letters, digits or "-", one "_" and a
// positive decimal number ("avatar_3"), at most 64 bytes.
bool isValidAvatarName(std::string_view text);

// An Idempotency-Key header value: 1 to 128 printable ASCII characters.
bool isValidIdempotencyKey(std::string_view text);

// A picture file name under images/: letters, digits, "-", "_" and one ".png"
// ending; never a path.
bool isValidImageName(std::string_view text);

}  // namespace verbora::server
