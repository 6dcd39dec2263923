/*
 * Copies the room's occupied slots into a roster when the scene starts, then applies progress and
 * departure events to that copy and to the card with the same view id. Subscriptions last while
 * the component is enabled.
 */
#include "online/OnlineGameProgress.h"

#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "online/RealtimeManager.h"
#include "online/RemoteGamePlayer.h"

namespace verbora {

namespace {
OnlineGameProgress* g_instance = nullptr;
}

OnlineGameProgress* OnlineGameProgress::Instance() { return g_instance; }

void OnlineGameProgress::awake() {
  if (!g_instance) g_instance = this;
}

void OnlineGameProgress::onDestroy() {
  // A duplicate being destroyed leaves the registered instance in place.
  if (g_instance == this) g_instance = nullptr;
}

void OnlineGameProgress::start() { setupPlayers(); }

void OnlineGameProgress::onEnable() {
  m_events +=
      ActionsContainer::onPlayerProgressReceived.subscribe([this](PlayerGameProgress progress) {
        RemotePlayersInfo* player = rosterOf(progress.playerID);
        // Someone absent from the roster, such as a player who entered after it was taken, is
        // ignored.
        if (!player) return;
        // Counts never go back: with 5 recorded, a late message saying 3 leaves 5.
        player->noOfCompleteGrid = std::max(player->noOfCompleteGrid, progress.value);
        DataController* data = DataController::Instance();
        const int total = data ? static_cast<int>(data->questionBank.words.size()) : 0;
        if (RemoteGamePlayer* card = cardOf(progress.playerID))
          card->onPlayerProgress(player->noOfCompleteGrid, total);
      });
  m_events += ActionsContainer::onPlayerLeft.subscribe([this](int playerID) {
    // The entry is flagged rather than erased, so the player still gets a result row.
    if (RemotePlayersInfo* player = rosterOf(playerID)) player->isLeftRoom = true;
    if (RemoteGamePlayer* card = cardOf(playerID)) card->onPlayerLeft();
  });
}

void OnlineGameProgress::onDisable() { m_events.reset(); }

void OnlineGameProgress::setupPlayers() {
  allPlayers.clear();
  if (RealtimeManager* realtime = RealtimeManager::Instance()) {
    for (const RemotePlayersInfo& slot : realtime->players) {
      if (slot.playerID > 0) allPlayers.push_back(slot);
    }
  }
  // These are copies, so clearing the last match's values leaves the realtime slots untouched.
  for (RemotePlayersInfo& player : allPlayers) {
    player.noOfCompleteGrid = 0;
    player.isLeftRoom = false;
  }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    RemoteGamePlayer* card = cards[i].get();
    if (!card) continue;
    // Cards pair with roster positions, not slots: two players fill cards 0 and 1, and the rest
    // are cleared.
    if (i < allPlayers.size()) {
      card->onSetPlayerData(static_cast<int>(i), allPlayers[i]);
    } else {
      card->clear();
    }
  }
}

RemotePlayersInfo* OnlineGameProgress::rosterOf(int playerID) {
  for (RemotePlayersInfo& player : allPlayers) {
    // The pointer is valid until setupPlayers rebuilds the vector.
    if (player.playerID == playerID && playerID > 0) return &player;
  }
  return nullptr;
}

RemoteGamePlayer* OnlineGameProgress::cardOf(int playerID) {
  for (auto& handle : cards) {
    if (RemoteGamePlayer* card = handle.get(); card && card->viewID == playerID) return card;
  }
  return nullptr;
}

}  // namespace verbora
