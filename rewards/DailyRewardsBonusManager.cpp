/*
 * Runs the daily bonus from the stored settings. start reads the tile index and start date, works
 * out the cycle, fills the tiles and, if today's gift is still waiting, opens the panel after a
 * short delay. A tap on the claim button goes through onBonusClaim to the advertisement, and only
 * a successful answer reaches collect, which stores the claim, grants the gift and renews the
 * reminder. isMyBonusReady is the gate shared by the marker, the automatic opening and the claim,
 * while bonusIndex names the tile being offered.
 */
#include "rewards/DailyRewardsBonusManager.h"

#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Node.h"
#include "engine/io/Clock.h"
#include "engine/io/DateFormat.h"
#include "engine/io/Prefs.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "rewards/DailyRewardsThumb.h"

#include <memory>
#include <string>

namespace verbora {

namespace {

DailyRewardsBonusManager* g_instance = nullptr;

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

void debug(const std::string& line) { LogManager::show(line); }

}  // namespace

DailyRewardsBonusManager::DailyRewardsBonusManager(io::Prefs& prefs) : m_prefs(prefs) {
  // Nothing here needs a call per frame: the work is done in start, delayed calls, button taps and
  // advertisement answers.
  setFrameCalls(FrameCalls::None);
}

DailyRewardsBonusManager* DailyRewardsBonusManager::Instance() { return g_instance; }

void DailyRewardsBonusManager::awake() {
  // A second manager leaves the first in place, and onDestroy clears the pointer only for the one
  // that holds it.
  if (!g_instance) g_instance = this;
}

void DailyRewardsBonusManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void DailyRewardsBonusManager::start() {
  bonusIndex = m_prefs.getInt(rewards::kDailyBonusIndex, 0);
  // Collecting the last tile stores 5 + 1 = 6, so this is also how the cycle returns to tile 0 on
  // the next start.
  if (bonusIndex > 5 || bonusIndex < 0) {
    bonusIndex = 0;
    m_prefs.setInt(rewards::kDailyBonusIndex, 0);
  }
  const io::DateTime now = io::Clock::instance().now();
  // A start date that does not read back (absent, or damaged) is fixed anew
  // as tomorrow, so the calendar never runs from an unknown day.
  const auto stored = rewards::parseBonusDate(m_prefs.getString(rewards::kBonusStartDate, ""));
  const io::DateTime start = stored ? *stored : rewards::firstStartDate(now);
  // Written back even when it was read successfully, so a date stored in another readable form
  // ends up in the fixed text.
  m_prefs.setString(rewards::kBonusStartDate, rewards::bonusDateText(start));
  debug("BonusStartDate: key found");
  const rewards::BonusCalendar calendar = rewards::calendarOn(start, now);
  todaysDay = calendar.todaysDay;
  debug("startDate: " + rewards::bonusDateText(start));
  debug("Todays Date: " + rewards::bonusDateText(now));
  debug("Day Gap: " + std::to_string(todaysDay));
  if (todaysDay < 0) {
    // The installation day: nothing to collect; tomorrow brings the first tile.
    isMyBonusReady = false;
    // Tile 0 gives Lens and its base amount is 3, so this text has to change together with
    // rewardAmts[0] or giftOfTile. The tiles are not filled on this path.
    m_prefs.setString(rewards::kScheduleNotificationRewards, "+3 Lens");
    m_prefs.save();
    showMarker();
    ActionsContainer::onScheduleDailyNotification.raise(true);
    return;
  }
  loopIndex = calendar.loopIndex;
  loopStartDay = calendar.loopStartDay;
  isMyBonusReady =
      !rewards::collectedOn(m_prefs.getString(rewards::kLastDailyRewardBonusCollectedDate,
                                              std::string(rewards::kBonusNeverCollected)),
                            now);
  // Needs loopIndex and loopStartDay from above, since they set the amounts and the day labels.
  calculateDailyBonusRewards();
  m_prefs.save();
  showMarker();
  if (isMyBonusReady) invoke("autoOpen", kAutoOpenSeconds, &DailyRewardsBonusManager::autoOpen);
}

void DailyRewardsBonusManager::calculateDailyBonusRewards() {
  debug("calculateDailyBonusRewards");
  for (int i = 0; i < rewards::kBonusTiles; ++i) {
    const auto tile = static_cast<std::size_t>(i);
    if (DailyRewardsThumb* thumb = days[tile].get()) {
      // With loopStartDay 13 the six tiles are labelled day 13 to day 18.
      thumb->onSetDatas(i, i + loopStartDay, bonusIndex,
                        rewards::tileReward(i, rewardAmts[tile], loopIndex));
    }
  }
  // Comes after the loop because the reminder takes its amount from the tile's rewardAmt, which
  // onSetDatas has just set.
  onScheduleNextNotification();
}

int DailyRewardsBonusManager::getNextDayBonusIndex() const {
  return rewards::nextDayBonusIndex(m_prefs.getInt(rewards::kDailyBonusIndex, 0));
}

void DailyRewardsBonusManager::onScheduleNextNotification() {
  // The index is read from the settings and not from bonusIndex, so collect must store the new
  // index before it calls this.
  const int next = getNextDayBonusIndex();
  const auto tile = static_cast<std::size_t>(next);
  // The tile's amount as shown; without tiles, the amount the calendar gives.
  const DailyRewardsThumb* thumb = days[tile].get();
  const int amount =
      thumb ? thumb->rewardAmt : rewards::tileReward(next, rewardAmts[tile], loopIndex);
  m_prefs.setString(rewards::kScheduleNotificationRewards, rewards::giftText(next, amount));
  ActionsContainer::onScheduleDailyNotification.raise(false);
}

void DailyRewardsBonusManager::onBonusClaim() {
  if (!isMyBonusReady || m_claiming) return;
  click();
  // Blocks further taps until the advertisement has answered.
  m_claiming = true;
  // One answer is paid at most: the flag outlives a second call of the same
  // completion, and a manager gone meanwhile pays nothing twice either.
  auto answered = std::make_shared<bool>(false);
  // The answer may arrive after the manager is destroyed, so the callback holds a handle and looks
  // the manager up again instead of capturing this.
  auto self = handleAs<DailyRewardsBonusManager>();
  AdsPort::showRewarded([self, answered](bool success) {
    if (*answered) return;
    *answered = true;
    DailyRewardsBonusManager* manager = self.get();
    if (!manager) return;
    // Released on failure too, so the player can try the same tile again.
    manager->m_claiming = false;
    if (success) manager->collect();
  });
}

void DailyRewardsBonusManager::collect() {
  if (!isMyBonusReady) return;
  // start keeps bonusIndex within 0 to 5. It can reach 6 only at the end of a collection, when
  // isMyBonusReady is already false, so the array accesses below stay in range.
  const int tile = bonusIndex;
  const auto slot = static_cast<std::size_t>(tile);
  DailyRewardsThumb* thumb = days[slot].get();
  const int amount =
      thumb ? thumb->rewardAmt : rewards::tileReward(tile, rewardAmts[slot], loopIndex);
  if (thumb) thumb->showCollected();
  // Raised before onScheduleNextNotification at the end, so that the cancellation does not follow
  // the new request.
  ActionsContainer::onCancelScheduleNotification.raise();
  isMyBonusReady = false;
  showMarker();
  invoke("hidePanel", kCloseSeconds, &DailyRewardsBonusManager::hidePanel);
  // Recorded before the gift is granted, so a crash in between can lose at
  // most this one gift, never pay it twice.
  m_prefs.setString(rewards::kLastDailyRewardBonusCollectedDate,
                    rewards::bonusDateText(io::Clock::instance().now()));
  m_prefs.setInt(rewards::kDailyBonusIndex, tile + 1);
  m_prefs.save();
  bonusIndex = tile + 1;
  if (DataController* data = DataController::Instance()) {
    switch (rewards::giftOfTile(tile)) {
      case rewards::BonusGift::Lens:
        data->PowerBomb += amount;
        break;
      case rewards::BonusGift::Bullseye:
        data->PowerRocket += amount;
        break;
      case rewards::BonusGift::Compass:
        data->PowerHint += amount;
        break;
      case rewards::BonusGift::Coins:
        data->UpdateCoin(amount, true);
        break;
    }
    // The three power-up counters are changed directly and need this call afterwards, whereas
    // coins have already gone through UpdateCoin.
    if (rewards::giftOfTile(tile) != rewards::BonusGift::Coins) data->UpdatePowerUps();
  }
  onScheduleNextNotification();
}

void DailyRewardsBonusManager::autoOpen() {
  if (!isMyBonusReady) return;
  // Calling an empty std::function throws, so it is tested first. A deferred opening is not tried
  // again here.
  if (isAutoOpenDeferred && isAutoOpenDeferred()) return;
  onShowDailyRewardBonus();
}

void DailyRewardsBonusManager::onShowDailyRewardBonus() {
  if (engine::Node* panel = bonusRewardPanel.get()) panel->setActive(true);
}

void DailyRewardsBonusManager::onCloseBtn() {
  click();
  hidePanel();
}

void DailyRewardsBonusManager::hidePanel() {
  if (engine::Node* panel = bonusRewardPanel.get()) panel->setActive(false);
}

void DailyRewardsBonusManager::showMarker() {
  if (engine::Node* sign = rightSign.get()) sign->setActive(isMyBonusReady);
}

}  // namespace verbora
