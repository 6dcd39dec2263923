#pragma once
// One league of the tournament: its number and the inclusive range of level
// numbers it covers. DataController::LeagueList holds them, entry n - 1 being
// league n. A plain value.

#include <string>

namespace verbora {

struct LeaderboardData {
  int id = 0;                   // 1-based league number
  std::string leagueIcon;       // name of the league's badge picture
  int startLevel = 0;           // first level number, inclusive
  int endLevel = 0;             // last level number, inclusive
  std::string leagueLevelImgs;  // picture set used by the reward gallery
};

}  // namespace verbora
