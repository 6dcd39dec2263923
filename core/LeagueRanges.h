#pragma once
// The league list the game plays by, computed from the content it loaded.
// Named mode has four leagues (Bronze, Silver, Gold, Diamond) whose ranges
// together cover every level of the content, the last ending at the last
// level; endless mode has generated blocks of DataController::kLevelsPerLeague
// levels up to the last level. Plain functions over values; any thread.

#include "core/LeaderboardData.h"

#include <cstddef>
#include <vector>

namespace verbora {

// Last level of Bronze, Silver and Gold for content of at least
// kFullLeagueContent levels; Diamond runs from the level after Gold's end to
// the last level. Bronze is short so that a new player meets the first
// league boundary, its finish panel and its ranking early.
inline constexpr int kNamedLeagueEnds[] = {20, 50, 200};
// Content shorter than this has the three ends scaled down in proportion, so
// Diamond keeps at least a fifth of the levels.
inline constexpr int kFullLeagueContent = 250;

// The named leagues over `levelCount` levels. When `scene` gives ranges
// (numbered 1.. in order, running from level 1 without gap), they are kept,
// leagues that start after the last level are dropped and the last one is
// made to end at the last level. Otherwise (a scene that names the leagues
// and their badges but leaves the ranges at 0) four leagues get the default
// ends above, fewer (one level each) when the content has fewer than four
// levels, with the pictures of `scene` by position. Empty content keeps
// `scene` unchanged: there is nothing to cover yet.
std::vector<LeaderboardData> namedLeagues(std::size_t levelCount,
                                          const std::vector<LeaderboardData>& scene);

// True when `leagues` are numbered 1.. in order and their ranges run from
// level 1 on without gap or overlap.
bool hasRanges(const std::vector<LeaderboardData>& leagues);

// Blocks of `blockSize` levels, league n covering blockSize (n-1)+1 ..
// blockSize n, until the block holding the last level; at least one block.
// Pictures come from `scene` by position.
std::vector<LeaderboardData> endlessLeagues(std::size_t levelCount, int blockSize,
                                            const std::vector<LeaderboardData>& scene);

// The 1-based number of the league whose range holds `level`: 1 for a level
// before the first range, the list's size + 1 for one after the last range
// (every league finished), 1 for an empty list.
int leagueHolding(const std::vector<LeaderboardData>& leagues, int level);

}  // namespace verbora
