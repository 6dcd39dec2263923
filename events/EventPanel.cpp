/*
 * Fills one of the two views of the Events tab when it starts. The version of CreateEvents without
 * arguments gathers the lists from the managers and passes them to the other, which shows the
 * challenge section or rebuilds the event cards. An empty list brings up the placeholder instead.
 */
#include "events/EventPanel.h"

#include "backend/EventManager.h"
#include "core/BackendPort.h"
#include "engine/core/Node.h"
#include "engine/io/Clock.h"
#include "engine/ui/SceneKit.h"
#include "events/EventGrid.h"

namespace verbora {

namespace {}  // namespace

void EventPanel::start() {
  ui::setShown(noEventObj, false);
  todayDate = io::Clock::instance().now();
  CreateEvents();
}

void EventPanel::CreateEvents() {
  static const std::vector<StoreGameEvents> kNoneListed;
  static const GameJson kNoContent;
  const BackendPort* backend = BackendPort::instance();
  const GameJson& content = backend ? backend->gameJson() : kNoContent;
  const EventManager* manager = EventManager::Instance();
  CreateEvents(manager ? manager->FinalEventsList : kNoneListed, content.events,
               content.dailychallenge.size());
}

void EventPanel::CreateEvents(const std::vector<StoreGameEvents>& listed,
                              const std::vector<GameEvents>& content, std::size_t challengeCount) {
  if (isDailyChallenge) {
    ui::setShown(eventSection, false);
    ui::setShown(dailyChallengeSection, challengeCount > 0);
    ui::setShown(noEventObj, challengeCount == 0);
    return;
  }
  ui::setShown(eventSection, true);
  ui::setShown(dailyChallengeSection, false);
  // Old cards go first, so calling this again does not list events twice; a handle whose card is
  // already gone is skipped.
  for (auto& card : m_cards) {
    if (EventGrid* grid = card.get()) grid->node().destroy();
  }
  m_cards.clear();
  engine::Node* parent = eventParent.get();
  if (parent) {
    for (const StoreGameEvents& record : listed) {
      engine::Node& cardNode = cardTemplate.instantiate(*parent);
      EventGrid* grid = cardNode.getComponent<EventGrid>();
      if (!grid) continue;
      // Stays null if the content has no event with this id; the card then ends its countdown at
      // once if the event is running.
      const GameEvents* event = nullptr;
      for (const GameEvents& candidate : content) {
        if (candidate.event_id == record.id) {
          event = &candidate;
          break;
        }
      }
      grid->onSetEventData(record, event);
      m_cards.push_back(grid->handleAs<EventGrid>());
    }
  }
  ui::setShown(noEventObj, listed.empty());
}

}  // namespace verbora
