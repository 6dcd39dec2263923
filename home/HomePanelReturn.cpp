// The return animation after a won level: the finished node's connector
// fills and its stars show, the league position advances (raising
// onLeagueComplete at a league's end), the map scrolls on by one node, the
// next node unlocks, and the new position goes to the backend and the local
// store. The touch blocker covers the map until the sequence ends.

#include "home/HomePanel.h"

#include "backend/APIManager.h"
#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/StaticData.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "home/Level.h"

#include <algorithm>

namespace verbora {

// Entered from createLevelMap() with the touch blocker up, so the early exits take it down again;
// otherwise the map would stay covered.
void HomePanel::onOpenFromLevelComplete() {
  if (APIManager* api = APIManager::Instance()) api->setLeaderboardCallRequired(true);
  engine::Node* parent = levelParent.get();
  const int index = getCurrentLevelIndex();
  // getCurrentLevelIndex() also answers 0 for an empty map, and this comparison catches that case
  // before child() is called.
  if (!parent || index >= static_cast<int>(parent->childCount())) {
    if (touchBlocker) touchBlocker->setActive(false);
    return;
  }
  Level* level = parent->child(static_cast<std::size_t>(index)).getComponent<Level>();
  if (!level) {
    if (touchBlocker) touchBlocker->setActive(false);
    return;
  }
  if (level->button) level->button->setInteractable(false);
  m_returning = true;
  // The callback can come after the panel is gone, so it holds a handle and checks it instead of
  // capturing this.
  auto self = handleAs<HomePanel>();
  level->onLevelComplete([self, index](bool done) {
    if (HomePanel* panel = self.get(); panel && done)
      panel->startTask(panel->setLevelComplete(index));
  });
}

// Gives a position among the map's children, not a level number. Zero can mean the first node, no
// map, or all nodes finished, so callers cannot tell these apart from the result.
int HomePanel::getCurrentLevelIndex() const {
  engine::Node* parent = levelParent.get();
  if (!parent) return 0;
  for (std::size_t i = 0; i < parent->childCount(); ++i) {
    Level* level = parent->child(i).getComponent<Level>();
    if (level && !level->isLevelFinish) return static_cast<int>(i);
  }
  return 0;
}

Level* HomePanel::levelNode(int number) const {
  engine::Node* parent = levelParent.get();
  if (!parent) return nullptr;
  for (std::size_t i = 0; i < parent->childCount(); ++i) {
    Level* level = parent->child(i).getComponent<Level>();
    // Nodes of a replaced map can still be children while they are being destroyed; skipping them
    // returns the new node for the same number.
    if (level && level->id == number && !parent->child(i).isDestroying()) return level;
  }
  return nullptr;
}

// Advances the league and level before the first pause, then plays the scroll and the unlock, and
// finally raises the event, writes the store and releases the map. Code running during the pauses
// therefore already sees the new position, while isReturnAnimating() stays true.
engine::Task HomePanel::setLevelComplete(int index) {
  DataController* data = DataController::Instance();
  if (!data) {
    m_returning = false;
    co_return;
  }
  User_detail record;
  record.game_id = std::string(StaticData::Game_ID);
  record.cust_id = std::string(StaticData::cust_id);
  record.game_title = std::string(StaticData::Game_title);
  if (APIManager* api = APIManager::Instance())
    record.device_id = api->uuid;
  else if (BackendPort* backend = BackendPort::instance())
    record.device_id = backend->deviceId();

  const int leagues = static_cast<int>(data->LeagueList.size());
  // League numbers start at 1, and past the last league there is no list entry, so this check has
  // to come before the indexing below.
  const bool inLeague = data->currentLeague >= 1 && data->currentLeague <= leagues;
  if (inLeague && data->currentPlayLevel == data->LeagueList[data->currentLeague - 1].endLevel) {
    data->currentLeague += 1;
    record.current_league = data->isInfiteLeague ? "1" : std::to_string(data->currentLeague);
    // Makes the next scrollJump() capture the container's start position anew for the new league's
    // map.
    LevelScrollStartPos = 0;
    LogManager::show("Invoke onLeagueComplete");
    // The number was raised above, so one is taken off to name the league just finished: winning
    // level 17 of a league 1 that ends there moves the player to 2 and raises 1.
    ActionsContainer::onLeagueComplete.raise(data->currentLeague - 1);
  }
  LogManager::show("setLevelComplete: " + std::to_string(data->currentPlayLevel) + ", " +
                   std::to_string(data->currentLeagueLevel));
  data->currentLeagueLevel += 1;
  record.league_level = std::to_string(data->currentLeagueLevel);

  // After the last league is won there is no next node to scroll to or unlock, so the pauses are
  // skipped too.
  if (data->currentLeague <= leagues) {
    co_await wait(kUnlockDelay);
    // Handles are resolved after the pause, because the nodes may have been destroyed while it
    // ran.
    ui::ScrollView* scroll = levelScroll.get();
    engine::Node* parent = levelParent.get();
    // The map scrolls on only while there is more of it above the view.
    if (scroll && parent && parent->childCount() > 0 &&
        scroll->verticalNormalizedPosition() < 1.0) {
      isScrolling = true;
      // The scroll position runs from 0 to 1, so one node is about 1 / childCount of it. With 20
      // nodes and a position of 0.5 the target is 0.5 + 0.05 + 0.002 = 0.552.
      scrollStopValue = scroll->verticalNormalizedPosition() +
                        1.0 / static_cast<double>(parent->childCount()) + kScrollExtra;
      invoke("stopScrolling", kScrollSeconds, &HomePanel::stopScrolling);
      co_await wait(kScrollSeconds);
      if (touchBlocker) touchBlocker->setActive(false);
    }
    // Looked up again, since a second pause may have passed. The bound covers a finished node that
    // is the last in the window.
    if (engine::Node* nodes = levelParent.get();
        nodes && index + 1 < static_cast<int>(nodes->childCount())) {
      if (Level* next = nodes->child(static_cast<std::size_t>(index + 1)).getComponent<Level>()) {
        next->onLevelUnlockAnim();
      }
    }
  }
  if (data->currentPlayLevel != -1) {
    ActionsContainer::onLevelComplete.raise();
    // The new position already went to the server with the level's one
    // result (LevelComplete); sending it again here would be a second write.
  }
  const GameJson* json = BackendPort::instance() ? &BackendPort::instance()->gameJson() : nullptr;
  // True once the content's last level is won: the level to play is then one past the list, and
  // the end message replaces the map.
  if (json && static_cast<int>(json->levels_info.size()) < data->currentLeagueLevel)
    showTournamentComplete();
  if (StorageManagement* storage = StorageManagement::Instance()) {
    storage->currentLevelIndexInStorageList += 1;
    storage->WriteToFile();
  }
  if (touchBlocker) touchBlocker->setActive(false);
  // Runs after league and level have advanced, so the header and the ranking tab show the new
  // position.
  LeaderboardProgress();
  m_returning = false;
}

// Eases the map towards scrollStopValue while isScrolling is set, covering a share of the
// remaining distance in each frame.
void HomePanel::update() {
  if (!isScrolling) return;
  ui::ScrollView* scroll = levelScroll.get();
  if (!scroll) {
    isScrolling = false;
    return;
  }
  const double value = scroll->verticalNormalizedPosition();
  // A 0.05 second frame covers a tenth of what remains. The clamp makes a frame of half a second
  // or longer land on the target instead of overshooting.
  const double step = std::clamp(2.0 * engine().clock().deltaTime(), 0.0, 1.0);
  scroll->setVerticalNormalizedPosition(value + (scrollStopValue - value) * step);
}

// The easing approaches its target without quite arriving, so this sets the exact value.
// Cancelling the pending call keeps an early stop from being followed by a second one.
void HomePanel::stopScrolling() {
  cancelInvoke("stopScrolling");
  if (ui::ScrollView* scroll = levelScroll.get())
    scroll->setVerticalNormalizedPosition(scrollStopValue);
  isScrolling = false;
}

}  // namespace verbora
