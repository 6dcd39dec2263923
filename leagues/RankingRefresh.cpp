/*
 * Both functions reach the ranking calls with a handle to the owner instead of a pointer, and a
 * failed attempt schedules the same function again on that owner. Once the owner is destroyed the
 * handle yields null, so the chain of retries ends by itself.
 */
#include "leagues/RankingRefresh.h"

#include "backend/APIManager.h"
#include "core/ActionsContainer.h"
#include "engine/core/Component.h"

namespace verbora {

void refreshRanking(engine::Component& owner) {
  APIManager* api = APIManager::Instance();
  if (!api) return;
  auto handle = owner.handleAs<engine::Component>();
  api->callLeaderboardData([handle](bool connected) {
    // Success is announced without looking at the owner, so the event still goes out if the owner
    // was destroyed meanwhile.
    if (connected) {
      ActionsContainer::OnLeaderboardInitialized.raise();
    } else if (engine::Component* again = handle.get()) {
      again->invoke("refreshRanking", kRankingRetrySeconds, [handle] {
        if (engine::Component* retry = handle.get()) refreshRanking(*retry);
      });
    }
  });
}

void refreshRankingAfterProbe(engine::Component& owner) {
  APIManager* api = APIManager::Instance();
  if (!api) return;
  auto handle = owner.handleAs<engine::Component>();
  api->CheckInternetConnection([handle](bool connected) {
    engine::Component* again = handle.get();
    if (!again) return;
    if (connected) {
      refreshRanking(*again);
    } else {
      again->invoke("refreshRankingAfterProbe", kRankingRetrySeconds, [handle] {
        if (engine::Component* retry = handle.get()) refreshRankingAfterProbe(*retry);
      });
    }
  });
}

}  // namespace verbora
