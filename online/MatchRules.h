#pragma once
// The small rules of an online match that every device must apply alike:
// which content entry the host sends, how long a name may be on the wire,
// and how far the waiting window has run. Pure functions.

#include "core/records/ContentRecords.h"
#include "online/RemotePlayersInfo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace verbora::online {

// The server refuses a nickname over this many bytes.
inline constexpr std::size_t kMaxNameBytes = 64;
// Matches are drawn from the entries after the first few, which teach the game.
inline constexpr int kFirstMatchPosition = 15;

// `name` cut to at most `maxBytes` bytes at a UTF-8 character boundary, so
// the server never closes the connection over it.
std::string truncateName(std::string_view name, std::size_t maxBytes = kMaxNameBytes);

// The entry to send for the drawn position `drawn`: the entry itself, or,
// when it is a bonus level, the next entry that is not, wrapping past the
// end of the content to the first match position (the generated content
// ends with a bonus level). -1 when no entry can be played online.
int matchLevelPosition(const std::vector<LevelData>& levels, int drawn);

// A position r drawn with kFirstMatchPosition <= r < levels (0 <= r when
// the content is shorter), from `draw(min, maxExclusive)`.
template <class Draw>
int drawMatchPosition(int levels, Draw&& draw) {
  if (levels <= 0) return -1;
  int first = levels > kFirstMatchPosition ? kFirstMatchPosition : 0;
  return draw(first, levels);
}

// The result rows of a match: the winner's record first, then the others
// ranked by words found, highest first. The players are taken in order of
// view id (order of entry, the same on every device), then an exchange sort
// that never swaps equal counts ranks them, so [A 1, B 1, C 2] ranks C, B, A.
std::vector<RemotePlayersInfo> rankMatch(std::vector<RemotePlayersInfo> players, int winnerID);

// Filled part of the waiting bar with `remainingSeconds` of a window of
// `windowMinutes`: 0 at the start, 1 at the end (whole seconds remaining).
double waitingProgress(int remainingSeconds, double windowMinutes);

}  // namespace verbora::online
