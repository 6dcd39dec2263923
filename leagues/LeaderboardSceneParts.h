#pragma once
// Plain, unthemed parts of the ranking: a row template and a whole ranking
// panel (podium, scrolling list with its climb effect, view switch, league
// header), enough for headless scenes and for the app until it is themed.
// Main thread only; the nodes belong to the parent given.

#include "engine/core/Template.h"

namespace verbora::engine {
class Node;
}

namespace verbora {

class LeaderboardManager;

// A row with the parts LeaderboardPlayer binds (see LeaderboardPlayer.h),
// `height` units high.
engine::Template leaderboardRowTemplate(double height = 130);

// Builds the ranking tab's panel stretched over `parent` and returns its
// manager, wired to every part.
LeaderboardManager& buildRankingPanel(engine::Node& parent);

// Adds a plain label child named `name` to `parent`; returns its node.
engine::Node& addPlainLabel(engine::Node& parent, const char* name, double fontSize);

}  // namespace verbora
