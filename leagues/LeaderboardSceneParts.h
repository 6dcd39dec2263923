#pragma once
// The parts of the ranking, built in a RankingLook: a row template and a
// whole ranking panel (podium, scrolling list with its climb effect, view
// switch, league header). Main thread only; the nodes belong to the parent
// given.

#include "engine/core/Template.h"
#include "leagues/RankingLook.h"

namespace verbora::engine {
class Node;
}

namespace verbora {

class LeaderboardManager;

// A row with the parts LeaderboardPlayer binds (see LeaderboardPlayer.h),
// `height` units high.
engine::Template leaderboardRowTemplate(double height = 130, const RankRowLook& look = {});

// Builds the ranking tab's panel stretched over `parent` and returns its
// manager, wired to every part.
LeaderboardManager& buildRankingPanel(engine::Node& parent, const RankingLook& look = {});

}  // namespace verbora
