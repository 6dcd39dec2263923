/*
 * Ranks players in memory from the account rows handed to it. Each player's standing is held once
 * in a map by account id, while the trees hold just sort keys, one in the overall tree and one in
 * the tree of the player's current league. Loading a row takes the old keys out, stores the new
 * standing and puts the new keys in; reads walk a tree and look each id up in the map. The methods
 * of the state take no outer lock themselves, so their callers must already hold the ranking's
 * mutex.
 */
#include "server/Ranking.h"

#include "server/JsonText.h"
#include "server/RedisRanking.h"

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

// The stored points are also the only record of where the player's keys sit in the trees, so they
// may change only after the old keys are erased.
struct Player : Standing {
  std::int64_t revision = 0;
};

// One ranking and its cached top block. The block is dropped only under the
// exclusive lock; readers, who hold the shared lock, fill it under
// `blockMutex` so that two first readers do not build it twice.
struct Board {
  Tree tree;
  mutable std::mutex blockMutex;
  // Null means not built since the last change. Dropping it releases only this reference; a reader
  // still holding the block keeps it alive.
  mutable std::shared_ptr<const TopBlock> block;
};

}  // namespace

struct Ranking::State {
  std::unordered_map<std::int64_t, Player> players;
  Board overall;
  std::unordered_map<std::int64_t, Board> leagues;

  RankedRow row(std::int64_t rank, std::int64_t id, const Player& player,
                std::int64_t points) const {
    return {rank,
            id,
            points,
            player.league,
            player.publicId,
            player.avatarName,
            player.currentAvatar,
            player.gameId};
  }

  RankingView view(const Tree& tree, std::size_t limit, std::int64_t accountId,
                   bool byLeague) const {
    RankingView result;
    std::int64_t rank = 0;
    for (auto it = tree.begin(); it != tree.end() && result.top.size() < limit; ++it) {
      const Player& player = players.at(it->second);
      // Keys hold negated points, so the sign is turned back here: key (-50, 7) gives 50 points
      // for account 7.
      result.top.push_back(row(++rank, it->second, player, -it->first));
    }
    placeOwn(tree, accountId, byLeague, result.ownRank, result.own);
    return result;
  }

  // Leaves both outputs untouched when the account is unknown or sits in another league's tree, so
  // they keep the caller's defaults of 0 and empty.
  void placeOwn(const Tree& tree, std::int64_t accountId, bool byLeague, std::int64_t& ownRank,
                std::optional<RankedRow>& own) const {
    auto found = players.find(accountId);
    if (found == players.end()) return;
    const Player& player = found->second;
    std::int64_t points = byLeague ? player.leaguePoints : player.overallPoints;
    Key key{-points, accountId};
    if (tree.find(key) == tree.end()) return;
    // order_of_key counts the smaller keys. With keys (-50, 7), (-50, 9) and (-30, 2), account 9
    // has one before it and ranks 2.
    ownRank = static_cast<std::int64_t>(tree.order_of_key(key)) + 1;
    own = row(ownRank, accountId, player, points);
  }

  std::shared_ptr<const TopBlock> buildBlock(const Tree& tree, std::size_t limit) const {
    auto block = std::make_shared<TopBlock>();
    block->json.reserve(limit * 160);
    block->rows.reserve(limit);
    std::int64_t rank = 0;
    for (auto it = tree.begin(); it != tree.end() && block->rows.size() < limit; ++it) {
      const Player& player = players.at(it->second);
      // The comma goes in before the start is noted, so no span covers it: a first record of 150
      // bytes spans [0, 150) and the second begins at 151.
      if (!block->json.empty()) block->json += ',';
      std::size_t begin = block->json.size();
      appendLeaderboardRow(block->json, row(++rank, it->second, player, -it->first),
                           player.publicId);
      block->rows.push_back({it->second, begin, block->json.size()});
    }
    return block;
  }

  // `limit` counts only when the block is missing, so callers must pass the same one each time for
  // a board.
  LeaderboardList list(const Board& board, std::size_t limit, std::int64_t accountId,
                       bool byLeague) const {
    LeaderboardList result;
    {
      std::lock_guard guard(board.blockMutex);
      if (!board.block) board.block = buildBlock(board.tree, limit);
      result.top = board.block;
    }
    placeOwn(board.tree, accountId, byLeague, result.ownRank, result.own);
    return result;
  }
};

namespace {

// True when `key` is, or would be, among the first `limit` rows of `board`,
// so that removing or adding it changes the top block.
bool isInTop(const Board& board, const Key& key, std::size_t limit) {
  // The count is the same whether or not the key is in the tree, so one test serves for removal
  // and insertion. With a limit of 100, 99 keys ahead is inside and 100 is outside.
  return board.tree.order_of_key(key) < limit;
}

}  // namespace

Ranking::Ranking(std::size_t topSize) : m_topSize(topSize), m_state(std::make_unique<State>()) {}

Ranking::~Ranking() = default;

void Ranking::update(const Account& account) {
  load(account);
  if (m_shared) m_shared->update(account);
}

Leaderboards Ranking::leaderboards(const Account* own, std::int64_t league) {
  if (own) load(*own);
  if (m_shared) {
    // An empty answer falls through to the lists in memory, which already include the requester's
    // row loaded above.
    if (std::optional<Leaderboards> shared = m_shared->read(own, league)) return std::move(*shared);
  }
  const std::int64_t ownId = own ? own->id : 0;
  return {overallList(ownId), leagueList(league, ownId)};
}

Standing Standing::of(const Account& account) {
  // The values follow the declaration order of the fields; the first three share a type, so a swap
  // would compile unnoticed.
  return {account.currentLeague,
          account.totalLeaguePoints(),
          account.pointsInLeague(account.currentLeague),
          account.publicId,
          account.avatarName,
          account.currentAvatar,
          account.gameId};
}

void Ranking::load(const Account& account) {
  Player next;
  static_cast<Standing&>(next) = Standing::of(account);
  next.revision = account.revision;

  {
    // Most calls repeat a row already held; settle those without blocking readers.
    std::shared_lock readLock(m_mutex);
    auto held = m_state->players.find(account.id);
    if (held != m_state->players.end() && held->second.revision >= next.revision) return;
  }
  // The shared lock cannot be upgraded, so another thread may load the same account in between;
  // the revision is therefore compared again below.
  std::unique_lock lock(m_mutex);
  State& state = *m_state;
  auto [it, inserted] = state.players.try_emplace(account.id);
  Player& player = it->second;
  if (!inserted) {
    if (player.revision >= next.revision) return;
    if (static_cast<const Standing&>(player) == next) {
      // Standing unchanged: the trees and the top blocks stay as they are.
      player.revision = next.revision;
      return;
    }
    // These keys must come from the old standing, before it is overwritten, or the erase would
    // miss them and leave stale rows.
    Key overallKey{-player.overallPoints, account.id};
    if (isInTop(state.overall, overallKey, m_topSize)) state.overall.block.reset();
    state.overall.tree.erase(overallKey);
    auto league = state.leagues.find(player.league);
    if (league != state.leagues.end()) {
      Key leagueKey{-player.leaguePoints, account.id};
      if (isInTop(league->second, leagueKey, m_topSize)) league->second.block.reset();
      league->second.tree.erase(leagueKey);
      // An emptied league is removed whole; the exclusive lock ensures no reader is using its
      // board or mutex.
      if (league->second.tree.empty()) state.leagues.erase(league);
    }
  }
  player = std::move(next);
  Key overallKey{-player.overallPoints, account.id};
  state.overall.tree.insert(overallKey);
  // Both the old and the new place are tested: with 100 top rows, a climb from rank 250 to 3 is
  // caught only here, a fall from 3 to 250 only before the erase.
  if (isInTop(state.overall, overallKey, m_topSize)) state.overall.block.reset();
  Board& league = state.leagues[player.league];
  Key leagueKey{-player.leaguePoints, account.id};
  league.tree.insert(leagueKey);
  if (isInTop(league, leagueKey, m_topSize)) league.block.reset();
}

RankingView Ranking::overall(std::size_t limit, std::int64_t accountId) const {
  std::shared_lock lock(m_mutex);
  return m_state->view(m_state->overall.tree, limit, accountId, false);
}

RankingView Ranking::league(std::int64_t league, std::size_t limit, std::int64_t accountId) const {
  std::shared_lock lock(m_mutex);
  auto found = m_state->leagues.find(league);
  if (found == m_state->leagues.end()) return {};
  return m_state->view(found->second.tree, limit, accountId, true);
}

LeaderboardList Ranking::overallList(std::int64_t accountId) const {
  std::shared_lock lock(m_mutex);
  return m_state->list(m_state->overall, m_topSize, accountId, false);
}

LeaderboardList Ranking::leagueList(std::int64_t league, std::int64_t accountId) const {
  // Gives a league without players a non-null block, shared by all such answers.
  static const auto kEmpty = std::make_shared<const TopBlock>();
  std::shared_lock lock(m_mutex);
  auto found = m_state->leagues.find(league);
  if (found == m_state->leagues.end()) return {kEmpty, 0, std::nullopt};
  return m_state->list(found->second, m_topSize, accountId, true);
}

std::size_t Ranking::playerCount() const {
  std::shared_lock lock(m_mutex);
  return m_state->players.size();
}

}  // namespace verbora::server
