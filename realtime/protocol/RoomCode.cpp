/*
 * Turns text into a RoomCode by checking length, digits and range.
 */
#include "realtime/protocol/RoomCode.h"

namespace verbora::realtime {

std::optional<RoomCode> RoomCode::parse(std::string_view text) {
  // Six digits give at most 999999, which fits int.
  if (text.size() != 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < kLowest || value > kHighest) return std::nullopt;
  return RoomCode(value);
}

}  // namespace verbora::realtime
