#pragma once
// Builders of the event screens, each built in its look (EventLook.h):
// the Events tab of the home scene with its two views and the start
// banner, and the two parts of a timed level on the game screen (the
// clock on the screen's event panel, and the result panel).
//
// Main thread only; the nodes belong to the scene they are built into.

#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "events/EventLook.h"

#include <functional>

namespace verbora::engine {
class Node;
}
namespace verbora::io {
class Prefs;
}

namespace verbora {

class DailyChallenge;
class EventComplete;
class EventGameProgress;
class EventPanel;
class EventSelectAnimation;

struct EventTab {
  engine::ComponentHandle<EventPanel> events;
  engine::ComponentHandle<EventPanel> daily;
  engine::ComponentHandle<DailyChallenge> challenge;
  engine::ComponentHandle<EventSelectAnimation> banner;
  // Shows the daily-challenge view (true) or the events view (false), as the
  // tab's switch does.
  std::function<void(bool daily)> showDaily;
};

// The Events tab stretched over `parent`: a switch between the events list
// and the daily challenge, both views, and the start banner above them.
EventTab buildEventTab(engine::Node& parent, io::Prefs& prefs, const EventLook& look = {});

// The template of one event card (an EventGrid with its elements).
engine::Template eventCardTemplate(const EventLook& look = {});

// The clock of a timed level on `panel` (the game screen's event panel).
EventGameProgress& buildEventClock(engine::Node& panel, const EventLook& look = {});

// The result panel of a timed level over `screen`, hidden until a result.
EventComplete& buildEventCompletePanel(engine::Node& screen, io::Prefs& prefs,
                                       const EventLook& look = {});

}  // namespace verbora
