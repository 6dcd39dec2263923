/*
 * Switches one waiting-room card between searching and showing a player. Enabling it subscribes to
 * the search and departure events and starts the reel, which update() turns while shouldRun is
 * true. playerJoin() stops the reel and fills the card from the realtime slot; playerLeft() goes
 * through onReset() to search again.
 */
#include "online/SearchPlayer.h"

#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "online/RealtimeManager.h"

namespace verbora {

void SearchPlayer::onEnable() {
  m_events += ActionsContainer::onStartSearch.subscribe([this] { startSearching(); });
  m_events += ActionsContainer::onPlayerLeft.subscribe([this](int player) { playerLeft(player); });
  startSearching();
}

void SearchPlayer::onDisable() { m_events.reset(); }

void SearchPlayer::startSearching() {
  if (realtimeID != 0) return;  // a found player stays until it leaves
  shouldRun = true;
  showSearching();
}

void SearchPlayer::update() {
  if (!shouldRun || !scrollContent) return;
  double y = currentScrollPosition + scrollSpeed * engine().clock().deltaTime();
  // Subtracting the height instead of setting 0 keeps the overshoot, so the turn stays even: 2850
  // plus 90 gives 2940, which becomes 60.
  if (y >= kContentHeight) y -= kContentHeight;
  currentScrollPosition = y;
  scrollContent->setAnchoredPosition({0, y});
}

void SearchPlayer::playerJoin(int index, int playerID) {
  LogManager::show("Player Join :" + std::string(shouldRun ? "true" : "false") +
                   ", inx: " + std::to_string(index) + ", plyID: " + std::to_string(playerID));
  // stopScrolling() clears shouldRun below, which is what turns away a second arrival.
  if (!shouldRun || index < 0 || index >= static_cast<int>(bgs.size())) return;
  id = index + 1;
  realtimeID = playerID;
  stopScrolling();
  if (bgImg) bgImg->setColor(bgs[index]);
  RealtimeManager* realtime = RealtimeManager::Instance();
  const RemotePlayersInfo* slot = realtime ? realtime->slotOf(playerID) : nullptr;
  userName = slot ? slot->playerName : std::string();
  if (nameText) nameText->setText(userName);
  DataController* data = DataController::Instance();
  // avatarId counts from 1, so 1 picks entry 0; an id outside the list leaves the picture as it
  // was.
  if (slot && data && finalImg && slot->avatarId >= 1 &&
      slot->avatarId <= static_cast<int>(data->avatarList.size())) {
    finalImg->setPicture(data->avatarList[slot->avatarId - 1]);
  }
}

void SearchPlayer::playerLeft(int leftPlayerId) {
  LogManager::show("playerLeft id: " + std::to_string(leftPlayerId));
  // A realtimeID of 0 means searching, so a departure with id 0 must not match it.
  if (realtimeID != leftPlayerId || leftPlayerId == 0) return;
  onReset();
}

void SearchPlayer::stopScrolling() {
  shouldRun = false;
  if (scrollContent) scrollContent->setActive(false);
  if (finalImg) finalImg->node().setActive(true);
}

void SearchPlayer::onReset() {
  shouldRun = true;
  // Must be 0 again, or startSearching() would return early.
  realtimeID = 0;
  id = 0;
  showSearching();
}

void SearchPlayer::showSearching() {
  userName = kSearchingName;
  if (nameText) nameText->setText(userName);
  if (bgImg) bgImg->setColor(defaultBG);
  if (scrollContent) scrollContent->setActive(true);
  if (finalImg) finalImg->node().setActive(false);
}

}  // namespace verbora
