#pragma once
// EventGrid: one card of the event list. A running event shows a live
// countdown to its end and a play button; an upcoming or won event is
// greyed out under a blocker with its status badge.
//
// The countdown runs to the event's real end (its end date at the start of
// its end hour, the same moment the event list classifies by), so a card can
// never disagree with the list about whether an event is still on.
//
// Built by buildEventCard (EventScreens.h) and filled by EventPanel; lives
// until the home scene is left. Main thread only.

#include "backend/PlayerStoreData.h"
#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/io/DateTime.h"
#include "events/EventClock.h"

#include <string>

namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class EventGrid : public engine::Component {
 public:
  int id = 0;
  LevelData eventQueData;
  int time_given_to_complete_event = 0;
  // Shows whole days separately in the countdown.
  bool showRemainDays = true;
  events::Countdown countdown;
  io::DateTime todayDate;
  io::DateTime sDT;
  io::DateTime eDT;

  engine::NodeHandle timerSection;
  engine::NodeHandle particles;
  engine::NodeHandle eventStatus;
  engine::NodeHandle blockerObj;
  engine::NodeHandle eventCompleteIcon;
  engine::NodeHandle eventIcon;  // hidden while eventCompleteIcon shows
  engine::NodeHandle eventComplete;
  engine::NodeHandle eventUpcoming;
  engine::ComponentHandle<ui::Button> plyButton;
  engine::ComponentHandle<ui::Label> timer;
  engine::ComponentHandle<ui::Label> titleTxt;
  engine::ComponentHandle<ui::Image> rewardIcon;
  engine::ComponentHandle<ui::Label> rewardTxt;

  // Fills the card from a listed event; `event` is the content event with
  // the same id (its schedule gives the end of the countdown), or null.
  void onSetEventData(const StoreGameEvents& record, const GameEvents* event);
  // Selects this event for play and opens the banner.
  void onPlayBtn();
  // The text the timer shows now.
  std::string timerText() const;

 private:
  void callEverySecond();
  void showTime();
  void endCountdown();
};

}  // namespace verbora
