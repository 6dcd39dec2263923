#pragma once
// Asks the backend for a fresh ranking on behalf of a screen and announces
// it with OnLeaderboardInitialized, which rebuilds the ranking views.
//
// Unlike APIManager::GetLeaderboardData this does not raise
// OnTemplateDataReceived: that event makes DataController copy the account
// record again, and APIManager's record is the one read at start-up, so
// raising it after levels were won would put coins and the level position
// back to their start-up values. A refresh that cannot connect is tried
// again after 2 s for as long as `owner` lives. Main thread only.

namespace verbora::engine {
class Component;
}

namespace verbora {

inline constexpr double kRankingRetrySeconds = 2.0;

// Refreshes the ranking; does nothing without an APIManager.
void refreshRanking(engine::Component& owner);

// The ranking tab's view switch: probes the connection first (as every
// backend read behind the probe), tries the probe again after 2 s while it
// fails, then refreshRanking. Only OnLeaderboardInitialized is raised, never
// OnTemplateDataReceived, so toggling the view neither restores the start-up
// account nor adds the per-template piggy-bank coins again and again.
void refreshRankingAfterProbe(engine::Component& owner);

}  // namespace verbora
