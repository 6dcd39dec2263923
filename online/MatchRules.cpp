#include "online/MatchRules.h"

#include <algorithm>
#include <cmath>

namespace verbora::online {

std::string truncateName(std::string_view name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return std::string(name);
  std::size_t end = maxBytes;
  // Step back over continuation bytes (10xxxxxx) so no character is split.
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return std::string(name.substr(0, end));
}

int matchLevelPosition(const std::vector<LevelData>& levels, int drawn) {
  const int count = static_cast<int>(levels.size());
  if (drawn < 0 || drawn >= count) return -1;
  const int first = count > kFirstMatchPosition ? kFirstMatchPosition : 0;
  int position = drawn;
  for (int step = 0; step < count; ++step) {
    if (levels[position].bonus_level != 1) return position;
    position = position + 1 < count ? position + 1 : first;
  }
  return -1;
}

std::vector<RemotePlayersInfo> rankMatch(std::vector<RemotePlayersInfo> players, int winnerID) {
  // Slots fill in the order announcements arrive, which differs between a
  // host and a late joiner; view ids follow the order of entry on every
  // device, so ties rank the same everywhere.
  std::stable_sort(players.begin(), players.end(),
                   [](const RemotePlayersInfo& a, const RemotePlayersInfo& b) {
                     return a.playerID < b.playerID;
                   });
  for (std::size_t i = 0; i < players.size(); ++i) {
    for (std::size_t j = i + 1; j < players.size(); ++j) {
      if (players[i].noOfCompleteGrid < players[j].noOfCompleteGrid)
        std::swap(players[i], players[j]);
    }
  }
  std::vector<RemotePlayersInfo> rows;
  for (const RemotePlayersInfo& player : players) {
    if (player.playerID == winnerID) rows.push_back(player);
  }
  for (const RemotePlayersInfo& player : players) {
    if (player.playerID != winnerID) rows.push_back(player);
  }
  return rows;
}

double waitingProgress(int remainingSeconds, double windowMinutes) {
  const double total = windowMinutes * 60;
  if (total <= 0) return 1;
  double elapsed = std::floor(windowMinutes) * 60 - remainingSeconds;
  return std::clamp(elapsed / total, 0.0, 1.0);
}

}  // namespace verbora::online
