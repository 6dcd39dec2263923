/*
 * Computes league lists from a level count and looks levels up in them. The named list keeps the
 * scene's ranges when hasRanges accepts them and otherwise derives its own, while the endless list
 * is always generated. Both take pictures from the scene by position. The lookup relies on the
 * ascending order of the ranges, since it compares end levels only.
 */
#include "core/LeagueRanges.h"

#include <algorithm>

namespace verbora {

namespace {

constexpr int kNamedLeagueCount = 4;

LeaderboardData leagueAt(int league, int first, int last,
                         const std::vector<LeaderboardData>& scene) {
  LeaderboardData entry;
  // A league beyond the scene's list keeps empty picture names.
  if (static_cast<std::size_t>(league - 1) < scene.size()) {
    entry.leagueIcon = scene[static_cast<std::size_t>(league - 1)].leagueIcon;
    entry.leagueLevelImgs = scene[static_cast<std::size_t>(league - 1)].leagueLevelImgs;
  }
  entry.id = league;
  entry.startLevel = first;
  entry.endLevel = last;
  return entry;
}

}  // namespace

std::vector<LeaderboardData> namedLeagues(std::size_t levelCount,
                                          const std::vector<LeaderboardData>& scene) {
  if (levelCount == 0) return scene;
  const int levels = static_cast<int>(std::min<std::size_t>(levelCount, 1 << 30));
  if (hasRanges(scene)) {
    std::vector<LeaderboardData> list;
    for (const LeaderboardData& league : scene) {
      if (league.startLevel > levels) break;
      list.push_back(league);
    }
    // The list has an entry here: hasRanges guarantees that the first league starts at 1, and
    // levels is at least 1.
    list.back().endLevel = levels;
    return list;
  }
  const int leagues = std::min(kNamedLeagueCount, levels);
  std::vector<LeaderboardData> list;
  int first = 1;
  for (int league = 1; league <= leagues; ++league) {
    int last = levels;
    if (league < leagues) {
      const int end = kNamedLeagueEnds[league - 1];
      last = levels >= kFullLeagueContent
                 ? end
                 : static_cast<int>(static_cast<long long>(end) * levels / kFullLeagueContent);
      // Every league keeps at least one level, and each later league too.
      last = std::clamp(last, first, levels - (leagues - league));
    }
    list.push_back(leagueAt(league, first, last, scene));
    first = last + 1;
  }
  return list;
}

bool hasRanges(const std::vector<LeaderboardData>& leagues) {
  int next = 1;
  int number = 1;
  for (const LeaderboardData& league : leagues) {
    if (league.id != number++ || league.startLevel != next || league.endLevel < league.startLevel)
      return false;
    next = league.endLevel + 1;
  }
  return !leagues.empty();
}

std::vector<LeaderboardData> endlessLeagues(std::size_t levelCount, int blockSize,
                                            const std::vector<LeaderboardData>& scene) {
  std::vector<LeaderboardData> list;
  int league = 1;
  do {
    list.push_back(leagueAt(league, blockSize * (league - 1) + 1, blockSize * league, scene));
    // Runs at least once, so a count of 0 still yields one block. With 25 levels in blocks of 10
    // the last league is 21 to 30, ending past the content.
    ++league;
  } while (static_cast<std::size_t>(list.back().endLevel) < levelCount);
  return list;
}

int leagueHolding(const std::vector<LeaderboardData>& leagues, int level) {
  for (const LeaderboardData& league : leagues) {
    if (level <= league.endLevel) return league.id;
  }
  return leagues.empty() ? 1 : static_cast<int>(leagues.size()) + 1;
}

}  // namespace verbora
