#pragma once
// The bounds both ends of the realtime protocol agree on. The server checks
// every incoming field against them and refuses what does not fit; the
// client checks before sending so that the game gets the error at once.

#include <cstddef>
#include <string_view>

namespace verbora::realtime {

inline constexpr int kProtocolVersion = 1;
inline constexpr std::size_t kMaxFrameBytes = 64 * 1024;
inline constexpr int kMaxPlayersPerRoom = 4;
inline constexpr std::size_t kMaxUserIdBytes = 128;
inline constexpr std::size_t kMaxNicknameBytes = 64;
inline constexpr std::size_t kMaxIdentifierBytes = 64;  // prefab and method names
inline constexpr int kMaxObjectsPerActor = 16;
inline constexpr int kViewIdsPerActor = 1000;  // view id = actor * 1000 + n, 1 <= n < 1000

// True when `name` is 1..kMaxIdentifierBytes of ASCII letters, digits, '_',
// '.' or '-': the shape of prefab and remote-call names.
bool isIdentifier(std::string_view name);

// True when `text` is 1..maxBytes bytes with no control characters.
bool isPrintableText(std::string_view text, std::size_t maxBytes);

}  // namespace verbora::realtime
