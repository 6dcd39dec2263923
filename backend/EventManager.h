#pragma once
// EventManager: sorts the timed events of the content into running,
// upcoming and over on the device's local clock (EventSchedule.h), leaves
// out the events the player has already won (kept in the player store) and
// offers FinalEventsList, what the event screen shows: running, then
// upcoming, then won. It also remembers which event is being played.
//
// The lists are built when the content arrives (onGameDataReceived) and can
// be rebuilt with gameDataReceive(); each build starts from empty lists, so
// no event is ever listed twice.
//
// One per run, kept across scenes; the first one created is Instance() until
// it is destroyed. Main thread only.

#include "backend/PlayerStoreData.h"
#include "core/records/ContentRecords.h"
#include "core/records/EventSchedule.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/io/DateTime.h"

#include <vector>

namespace verbora {

class EventManager : public engine::Component {
 public:
  // The first EventManager created, or null.
  static EventManager* Instance();

  // event_id of the event or daily challenge being played; set by the play buttons.
  int currentPlayedEventID = -1;
  std::vector<StoreGameEvents> runningEvents;
  std::vector<StoreGameEvents> upcomingEvents;
  std::vector<StoreGameEvents> endedEvents;  // not shown
  // Running, then upcoming, then the won events of the player store.
  std::vector<StoreGameEvents> FinalEventsList;
  // The local date and time when the component started.
  io::DateTime todayDate;

  // Builds the lists from the backend's content and the player store at the
  // local clock's time now.
  void gameDataReceive();
  // Builds the lists from `events`, the `completed` records and `now`.
  void gameDataReceive(const std::vector<GameEvents>& events,
                       const std::vector<StoreGameEvents>& completed, io::DateTime now);

  // The running event whose id is currentPlayedEventID, or null; valid until
  // the lists are next built.
  StoreGameEvents* getCurrentPlayedEvent();

  // The record an event is listed with, carrying `status`.
  static StoreGameEvents toStoreEvent(const GameEvents& event, int status);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Subscription m_contentSubscription;
};

}  // namespace verbora
