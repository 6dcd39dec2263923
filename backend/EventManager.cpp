/*
 * Rebuilds the event lists when the content arrives or a caller asks. Each event not yet won is
 * classified against a single `now`, converted to the store's record form and filed under its
 * phase; the list for the screen is then put together from copies. The overload without arguments
 * only gathers the inputs for the other one.
 */
#include "backend/EventManager.h"

#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/BackendPort.h"
#include "core/GameEnums.h"
#include "engine/io/Clock.h"

#include <algorithm>

namespace verbora {
namespace {
EventManager* g_instance = nullptr;
}  // namespace

EventManager* EventManager::Instance() { return g_instance; }

void EventManager::awake() {
  // A second component leaves the first one registered, yet still subscribes and builds its own
  // lists.
  if (g_instance == nullptr) g_instance = this;
  // Subscribed for the component's whole life rather than while enabled:
  // the content arrives once, possibly while the object is hidden, and the
  // event screen must find the lists built.
  m_contentSubscription =
      ActionsContainer::onGameDataReceived.subscribe([this] { gameDataReceive(); });
}

void EventManager::start() { todayDate = io::Clock::instance().now(); }

void EventManager::onDestroy() {
  // The callback holds `this`, so the subscription must end before the component does.
  m_contentSubscription.reset();
  if (g_instance == this) g_instance = nullptr;
}

StoreGameEvents EventManager::toStoreEvent(const GameEvents& event, int status) {
  StoreGameEvents record;
  record.id = event.event_id;
  record.status = status;
  record.grid_type = event.grid_type;
  record.event_reward_type = event.event_reward_type;
  record.event_reward_value = event.event_reward_value;
  record.time_given_minutes = event.time_given_minutes;
  record.gameplay_theme = event.gameplay_theme;
  record.image_url = event.image_url;
  record.gameplay_words = event.words;
  return record;
}

void EventManager::gameDataReceive() {
  // A missing backend or store counts as an empty list. Named constants let both branches of the
  // conditionals be lvalues, so the real lists are passed by reference and not copied.
  static const std::vector<GameEvents> kNoEvents;
  static const std::vector<StoreGameEvents> kNoneWon;
  const BackendPort* backend = BackendPort::instance();
  const StorageManagement* store = StorageManagement::Instance();
  gameDataReceive(backend ? backend->gameJson().events : kNoEvents,
                  store ? store->playerStoreData.storeCompletedEvents : kNoneWon,
                  io::Clock::instance().now());
}

void EventManager::gameDataReceive(const std::vector<GameEvents>& events,
                                   const std::vector<StoreGameEvents>& completed,
                                   io::DateTime now) {
  runningEvents.clear();
  upcomingEvents.clear();
  endedEvents.clear();
  for (const GameEvents& event : events) {
    // The id alone decides, whatever status the stored record has. Skipping here means that a won
    // event reaches FinalEventsList only through `completed`.
    const bool won = std::any_of(completed.begin(), completed.end(),
                                 [&](const StoreGameEvents& c) { return c.id == event.event_id; });
    if (won) continue;
    switch (classifyEvent(event, now)) {
      case EventPhase::Running:
        runningEvents.push_back(toStoreEvent(event, static_cast<int>(GameEventsStatus::Running)));
        break;
      case EventPhase::UpComing:
        upcomingEvents.push_back(toStoreEvent(event, static_cast<int>(GameEventsStatus::UpComing)));
        break;
      case EventPhase::Ended:
        endedEvents.push_back(toStoreEvent(event, 0));
        break;
    }
  }
  // With 2 running, 1 upcoming and 3 won events the list holds 6 entries. They are copies, so a
  // later change to a record in runningEvents does not show here.
  FinalEventsList = runningEvents;
  FinalEventsList.insert(FinalEventsList.end(), upcomingEvents.begin(), upcomingEvents.end());
  FinalEventsList.insert(FinalEventsList.end(), completed.begin(), completed.end());
}

// Only runningEvents is searched, so once a rebuild has moved the event to another list the result
// is null, even though currentPlayedEventID still names it.
StoreGameEvents* EventManager::getCurrentPlayedEvent() {
  for (StoreGameEvents& event : runningEvents) {
    if (event.id == currentPlayedEventID) return &event;
  }
  return nullptr;
}

}  // namespace verbora
