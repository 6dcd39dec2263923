/*
 * Counts a timed level down and reports a loss when the time is up. onReadyToPlay loads the limit
 * and schedules startTimer, which takes off one second and schedules itself again until nothing is
 * left, then hands over to timeOver. Both steps first check whether the level is complete, and the
 * chain ends there if it is.
 */
#include "events/EventGameProgress.h"

#include "backend/EventManager.h"
#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "events/EventClock.h"
#include "events/EventComplete.h"
#include "wordsearch/GameActivityManager.h"

namespace verbora {

namespace {

bool isLevelComplete() {
  const GameActivityManager* screen = GameActivityManager::Instance();
  return screen && screen->isGameComplete;
}

}  // namespace

void EventGameProgress::onEnable() {
  m_events += ActionsContainer::onGameReadyToPlay.subscribe([this] { onReadyToPlay(); });
}

void EventGameProgress::onDisable() { m_events.reset(); }

void EventGameProgress::onReadyToPlay() {
  // Drops calls left from an earlier start; otherwise two chains would run and take off two
  // seconds per second.
  cancelInvoke();
  int limit = 0;
  DataController* data = DataController::Instance();
  if (data && data->gamemode == GameMode::DailyChallenge) {
    limit = data->challenge.time_given_minutes;
  } else if (EventManager* manager = EventManager::Instance()) {
    if (const StoreGameEvents* event = manager->getCurrentPlayedEvent())
      limit = event->time_given_minutes;
  }
  minit = limit;
  second = 0;
  totalSecond = currentSecond = static_cast<float>(limit) * 60.0f;
  if (ui::Image* bar = progressBar.get()) bar->setFillAmount(1.0);
  showTime();
  invoke("startTimer", 1.0, &EventGameProgress::startTimer);
}

void EventGameProgress::startTimer() {
  if (isLevelComplete()) return;
  currentSecond -= 1.0f;
  // Borrows from the minutes: 05:00 becomes 04:59, while currentSecond goes from 300 to 299 and
  // the bar to 299/300.
  if (second > 0) {
    --second;
  } else if (minit > 0) {
    --minit;
    second = 59;
  }
  showTime();
  if (ui::Image* bar = progressBar.get()) {
    // The check avoids dividing by zero when no limit was found.
    bar->setFillAmount(totalSecond > 0 ? std::max(0.0f, currentSecond) / totalSecond : 0.0);
  }
  if (minit > 0 || second > 0) {
    invoke("startTimer", 1.0, &EventGameProgress::startTimer);
    return;
  }
  LogManager::show("Event Time Over");
  // Leaves 00:00 on screen for a second before the loss.
  invoke("timeOver", 1.0, &EventGameProgress::timeOver);
}

void EventGameProgress::timeOver() {
  // Solved in the last second: the win has already been shown.
  if (isLevelComplete()) return;
  if (EventComplete* result = EventComplete::Instance()) result->onEventComplete(false);
}

void EventGameProgress::showTime() {
  if (ui::Label* text = progressTimer.get()) text->setText(events::clockText(minit, second));
}

}  // namespace verbora
