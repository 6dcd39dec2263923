#include "server/Ranking.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <mutex>
#include <unordered_map>

namespace verbora::server {
namespace {

// Highest points first, then the smaller (earlier registered) id.
using Key = std::pair<std::int64_t, std::int64_t>;  // (-points, id)
using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                              __gnu_pbds::tree_order_statistics_node_update>;

struct Player {
  std::int64_t revision = 0;
  std::int64_t league = 0;
  std::int64_t overallPoints = 0;
  std::int64_t leaguePoints = 0;
  std::string publicId, avatarName, currentAvatar, gameId;
};

}  // namespace

struct Ranking::State {
  std::unordered_map<std::int64_t, Player> players;
  Tree overall;
  std::unordered_map<std::int64_t, Tree> leagues;

  RankedRow row(std::int64_t rank, std::int64_t id, const Player& player, std::int64_t points) const {
    return {rank, id, points, player.league, player.publicId, player.avatarName, player.currentAvatar,
            player.gameId};
  }

  RankingView view(const Tree& tree, std::size_t limit, std::int64_t accountId, bool byLeague) const {
    RankingView result;
    std::int64_t rank = 0;
    for (auto it = tree.begin(); it != tree.end() && result.top.size() < limit; ++it) {
      const Player& player = players.at(it->second);
      result.top.push_back(row(++rank, it->second, player, -it->first));
    }
    auto found = players.find(accountId);
    if (found == players.end()) return result;
    const Player& player = found->second;
    std::int64_t points = byLeague ? player.leaguePoints : player.overallPoints;
    Key key{-points, accountId};
    if (tree.find(key) == tree.end()) return result;
    result.ownRank = static_cast<std::int64_t>(tree.order_of_key(key)) + 1;
    result.own = row(result.ownRank, accountId, player, points);
    return result;
  }
};

Ranking::Ranking() : m_state(std::make_unique<State>()) {}

Ranking::~Ranking() = default;

void Ranking::update(const Account& account) {
  Player next;
  next.revision = account.revision;
  next.league = account.currentLeague;
  next.overallPoints = account.totalLeaguePoints();
  next.leaguePoints = account.pointsInLeague(account.currentLeague);
  next.publicId = account.publicId;
  next.avatarName = account.avatarName;
  next.currentAvatar = account.currentAvatar;
  next.gameId = account.gameId;

  {
    // Most calls repeat a row already held; settle those without blocking readers.
    std::shared_lock readLock(m_mutex);
    auto held = m_state->players.find(account.id);
    if (held != m_state->players.end() && held->second.revision >= next.revision) return;
  }
  std::unique_lock lock(m_mutex);
  State& state = *m_state;
  auto [it, inserted] = state.players.try_emplace(account.id);
  Player& player = it->second;
  if (!inserted) {
    if (player.revision >= next.revision) return;
    state.overall.erase(Key{-player.overallPoints, account.id});
    auto league = state.leagues.find(player.league);
    if (league != state.leagues.end()) {
      league->second.erase(Key{-player.leaguePoints, account.id});
      if (league->second.empty()) state.leagues.erase(league);
    }
  }
  player = std::move(next);
  state.overall.insert(Key{-player.overallPoints, account.id});
  state.leagues[player.league].insert(Key{-player.leaguePoints, account.id});
}

RankingView Ranking::overall(std::size_t limit, std::int64_t accountId) const {
  std::shared_lock lock(m_mutex);
  return m_state->view(m_state->overall, limit, accountId, false);
}

RankingView Ranking::league(std::int64_t league, std::size_t limit, std::int64_t accountId) const {
  std::shared_lock lock(m_mutex);
  auto found = m_state->leagues.find(league);
  if (found == m_state->leagues.end()) return {};
  return m_state->view(found->second, limit, accountId, true);
}

std::size_t Ranking::playerCount() const {
  std::shared_lock lock(m_mutex);
  return m_state->players.size();
}

}  // namespace verbora::server
