/*
 * Fills the daily-challenge card and prepares its challenge for play. start passes the backend's
 * list and the current time to setUp, which picks the challenge, fixes its limit and reward, fills
 * the widgets and starts a one-second tick. When the countdown ends, the tick calls setUp again
 * for the next day. onPlayBtn copies the prepared data into DataController before it opens the
 * banner.
 */
#include "events/DailyChallenge.h"

#include "backend/EventManager.h"
#include "core/AudioManager.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/RewardKeys.h"
#include "engine/core/Node.h"
#include "engine/io/Clock.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "events/ChallengeRotation.h"
#include "events/EventReward.h"
#include "events/EventSelectAnimation.h"

namespace verbora {

namespace {
constexpr const char* kTick = "callEverySecond";
DailyChallenge* g_instance = nullptr;
}  // namespace

DailyChallenge::DailyChallenge(io::Prefs& prefs) : m_prefs(prefs) {}

DailyChallenge* DailyChallenge::Instance() { return g_instance; }

void DailyChallenge::awake() {
  if (!g_instance) g_instance = this;
}

void DailyChallenge::onDestroy() {
  // A later card never took the slot, so its destruction must not clear it.
  if (g_instance == this) g_instance = nullptr;
}

void DailyChallenge::start() {
  static const std::vector<GameDailyChallenge> kNone;
  const BackendPort* backend = BackendPort::instance();
  setUp(backend ? backend->gameJson().dailychallenge : kNone, io::Clock::instance().now());
}

void DailyChallenge::setUp(const std::vector<GameDailyChallenge>& challenges, io::DateTime now) {
  // Drops a pending tick first, otherwise a repeated setUp would leave two chains counting down at
  // double speed.
  cancelInvoke(kTick);
  if (challenges.empty()) return;
  totalDay = events::todaysChallengeIndex(m_prefs, now, static_cast<int>(challenges.size()));
  // The index is in range because the list is not empty and the rotation returns 0 to count - 1.
  // This is a copy, so the changes below leave the content's list untouched.
  challenge = challenges[static_cast<std::size_t>(totalDay)];
  id = challenge.event_id;
  challenge.time_given_minutes = time_given_to_complete_event;
  if (ui::Label* title = titleTxt.get()) title->setText(challenge.gameplay_theme);
  eventQueData = LevelData{};
  eventQueData.image_url = challenge.image_url;
  eventQueData.words = challenge.words;
  eventQueData.grid_type = challenge.grid_type;
  eventQueData.theme = challenge.gameplay_theme;

  const auto kind = rewardFromKey(challenge.event_reward_type);
  // An unknown reward type keeps the content's value, but its icon is hidden and its text left
  // empty.
  if (kind) challenge.event_reward_value = *kind == RewardEnum::Coin ? kCoinReward : kPowerUpReward;
  if (ui::Image* icon = rewardIcon.get()) {
    icon->node().setActive(kind.has_value());
    if (kind) icon->setPicture(std::string(rewardPicture(*kind)));
  }
  if (ui::Label* reward = rewardTxt.get()) {
    reward->setText(kind ? std::to_string(challenge.event_reward_value) +
                               events::rewardSuffix(challenge.event_reward_type)
                         : std::string());
  }
  if (DataController* data = DataController::Instance()) data->challenge = challenge;

  // The target is the coming midnight: at 22:30:00 the card starts from 01h:30m:00s.
  countdown = events::countdownTo(now, now.date().addDays(1), false);
  showTime();
  invoke(kTick, 1.0, &DailyChallenge::callEverySecond);

  m_wonToday = events::isChallengeWonOn(m_prefs, now);
  if (ui::Image* image = ribbon.get()) image->setColor(m_wonToday ? complete : normal);
  if (ui::Label* reset = resetTxt.get())
    reset->setText(m_wonToday ? "Next Challenge In" : "Resets In");
  if (ui::Button* play = plyButton.get()) play->setInteractable(!m_wonToday);
}

void DailyChallenge::onPlayBtn() {
  // Covers calls that do not come through the button, which setUp disables after a win.
  if (m_wonToday) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  if (EventManager* manager = EventManager::Instance()) manager->currentPlayedEventID = id;
  DataController* data = DataController::Instance();
  if (!data) return;
  data->gamemode = GameMode::DailyChallenge;
  data->gametype = GameType::Verbora;
  data->questionBank = eventQueData;
  data->challenge = challenge;
  if (EventSelectAnimation* banner = EventSelectAnimation::Instance()) {
    banner->eventSelected(time_given_to_complete_event);
  }
}

void DailyChallenge::callEverySecond() {
  events::tickDown(countdown);
  showTime();
  // setUp reads the clock afresh and schedules the next tick itself, hence the return. If the
  // ticks ran ahead and it is still 23:59:58, the same challenge returns with two seconds left.
  // With an empty list the ticking stops.
  if (events::isOver(countdown)) {
    // Midnight: a new day's challenge.
    setUp(BackendPort::instance() ? BackendPort::instance()->gameJson().dailychallenge
                                  : std::vector<GameDailyChallenge>{},
          io::Clock::instance().now());
    return;
  }
  invoke(kTick, 1.0, &DailyChallenge::callEverySecond);
}

void DailyChallenge::showTime() {
  if (ui::Label* text = timer.get()) text->setText(events::countdownText(countdown));
}

}  // namespace verbora
