/*
 * Fills one event card and runs its countdown. onSetEventData copies what is needed to play the
 * event, shows the reward, and then either starts the countdown of a running event or shows the
 * badge of one that can't be played. The device clock is read once, when the card is filled; after
 * that callEverySecond takes off one second and schedules itself again until endCountdown stops
 * it. onPlayBtn hands the copied data to the game and opens the banner.
 */
#include "events/EventGrid.h"

#include "backend/EventManager.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/RewardKeys.h"
#include "core/records/EventSchedule.h"
#include "engine/core/Node.h"
#include "engine/io/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "events/EventReward.h"
#include "events/EventSelectAnimation.h"

namespace verbora {

namespace {

// The name links invoke with cancelInvoke, so both must use this constant.
constexpr const char* kTick = "callEverySecond";

}  // namespace

void EventGrid::onSetEventData(const StoreGameEvents& record, const GameEvents* event) {
  id = record.id;
  todayDate = io::Clock::instance().now();
  time_given_to_complete_event = record.time_given_minutes;
  if (ui::Label* title = titleTxt.get()) title->setText(record.gameplay_theme);
  ui::setShown(eventCompleteIcon, false);
  ui::setShown(eventIcon, true);
  eventQueData = LevelData{};
  eventQueData.image_url = record.image_url;
  eventQueData.words = record.gameplay_words;
  eventQueData.grid_type = record.grid_type;
  eventQueData.theme = record.gameplay_theme;

  // An unknown reward key hides the icon and empties the text, so the template's default coin
  // never shows for it.
  const auto kind = rewardFromKey(record.event_reward_type);
  if (ui::Image* icon = rewardIcon.get()) {
    icon->node().setActive(kind.has_value());
    if (kind) icon->setPicture(std::string(rewardPicture(*kind)));
  }
  if (ui::Label* reward = rewardTxt.get()) {
    reward->setText(kind ? std::to_string(record.event_reward_value) +
                               events::rewardSuffix(record.event_reward_type)
                         : std::string());
  }

  if (record.status == static_cast<int>(GameEventsStatus::Running)) {
    ui::setShown(eventStatus, false);
    ui::setShown(blockerObj, false);
    if (event) {
      sDT = eventStart(*event);
      eDT = eventEnd(*event);
    } else {
      // With target and present equal, the countdown is zero and the card ends at once, with play
      // disabled.
      eDT = todayDate;  // nothing to count down to
    }
    countdown = events::countdownTo(todayDate, eDT, showRemainDays);
    showTime();
    if (events::isOver(countdown)) {
      endCountdown();
    } else {
      invoke(kTick, 1.0, &EventGrid::callEverySecond);
    }
    return;
  }
  ui::setShown(timerSection, false);
  ui::setShown(particles, false);
  ui::setShown(eventStatus, true);
  ui::setShown(blockerObj, true);
  // Every status other than Running and UpComing lands on the completed look.
  const bool upcoming = record.status == static_cast<int>(GameEventsStatus::UpComing);
  ui::setShown(eventUpcoming, upcoming);
  ui::setShown(eventComplete, !upcoming);
  ui::setShown(eventCompleteIcon, !upcoming);
  ui::setShown(eventIcon, upcoming);
  if (ui::Button* play = plyButton.get()) play->setInteractable(false);
}

void EventGrid::onPlayBtn() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  // The id and mode chosen here decide later which event's time limit and reward the game screen
  // uses, so they are set before the banner opens.
  if (EventManager* manager = EventManager::Instance()) manager->currentPlayedEventID = id;
  DataController* data = DataController::Instance();
  if (!data) return;
  data->gamemode = GameMode::Event;
  data->gametype = GameType::Verbora;
  data->questionBank = eventQueData;
  if (EventSelectAnimation* banner = EventSelectAnimation::Instance()) {
    banner->eventSelected(time_given_to_complete_event);
  }
}

std::string EventGrid::timerText() const {
  if (events::isOver(countdown)) return "Ended";
  return events::countdownText(countdown);
}

void EventGrid::callEverySecond() {
  events::tickDown(countdown);
  showTime();
  // From one second left, this tick reaches zero, shows "Ended", disables play and schedules
  // nothing more.
  if (events::isOver(countdown)) {
    endCountdown();
    return;
  }
  invoke(kTick, 1.0, &EventGrid::callEverySecond);
}

void EventGrid::showTime() {
  if (ui::Label* text = timer.get()) text->setText(timerText());
}

// Reached from the tick and also straight from onSetEventData, when the event has no time left as
// the card is filled.
void EventGrid::endCountdown() {
  cancelInvoke(kTick);
  if (ui::Label* text = timer.get()) text->setText("Ended");
  if (ui::Button* play = plyButton.get()) play->setInteractable(false);
}

}  // namespace verbora
