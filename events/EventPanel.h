#pragma once
// EventPanel: the content of one of the Events tab's two views. The events
// view lists one card per event of EventManager's final list (running, then
// upcoming, then won); the daily-challenge view shows the challenge card.
// Each shows its placeholder when it has nothing to offer.
//
// Built by buildEventTab (EventScreens.h); cards are made from `cardTemplate`
// under `eventParent` once, when the tab starts. Main thread only.

#include "backend/PlayerStoreData.h"
#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "engine/io/DateTime.h"

#include <vector>

namespace verbora {

class EventGrid;

class EventPanel : public engine::Component {
 public:
  bool isDailyChallenge = false;
  engine::NodeHandle eventSection;
  engine::NodeHandle dailyChallengeSection;
  engine::NodeHandle noEventObj;
  engine::NodeHandle eventParent;
  engine::Template cardTemplate;
  io::DateTime todayDate;

  // Builds the view from the event manager's list (events view) or the
  // content's challenges (challenge view).
  void CreateEvents();
  // The same from explicit lists: `listed` in order, `content` for the
  // events' schedules, `challengeCount` for the challenge view.
  void CreateEvents(const std::vector<StoreGameEvents>& listed,
                    const std::vector<GameEvents>& content, std::size_t challengeCount);
  // The cards built, in list order.
  std::vector<engine::ComponentHandle<EventGrid>> cards() const { return m_cards; }

 protected:
  void start() override;

 private:
  std::vector<engine::ComponentHandle<EventGrid>> m_cards;
};

}  // namespace verbora
