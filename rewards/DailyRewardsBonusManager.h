#pragma once
// DailyRewardsBonusManager: the daily bonus calendar of the home screen. Six
// tiles of gifts (Lens, Bullseye, Compass, coins, Bullseye, Lens); one tile
// may be collected per calendar day, after a rewarded advertisement (free
// while advertising is off). Gifts grow with every completed six-day cycle
// since the start date (DailyRewardsBonusCalendar.h). The panel opens by
// itself when a gift is waiting, and every start and collection keeps the
// next day's reminder up to date: it stores the gift text in
// "ScheduleNotificationRewards" and raises onScheduleDailyNotification
// (true on the installation day); a collection first raises
// onCancelScheduleNotification.
//
// A collection is paid exactly once: the index and the date are stored
// (durably) before the gift is granted, a second answer from the same
// advertisement is ignored, and an advertisement that fails changes
// nothing (the tile stays today's, to be tried again).
//
// Lives beside its panel (not on it) so that it starts, and can open the
// panel, while the panel is hidden. One per home scene; the first one
// created is Instance() until it is destroyed. Built by buildDailyBonusPanel
// (DailyRewardsBonusPanel.h); main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <array>
#include <functional>

namespace verbora::io {
class Prefs;
}

namespace verbora {

class DailyRewardsThumb;

class DailyRewardsBonusManager : public engine::Component {
 public:
  // Seconds from a collection to the panel closing.
  static constexpr double kCloseSeconds = 2.0;
  // Seconds after start before a waiting gift opens the panel.
  static constexpr double kAutoOpenSeconds = 1.5;

  // Reads and writes the calendar in `prefs`, which must outlive this.
  explicit DailyRewardsBonusManager(io::Prefs& prefs);
  static DailyRewardsBonusManager* Instance();

  bool isMyBonusReady = false;
  int todaysDay = 0;
  int loopIndex = 0;
  int loopStartDay = 1;
  int bonusIndex = 0;
  engine::NodeHandle bonusRewardPanel;
  // The marker beside the home screen's opener, shown while a gift waits.
  engine::NodeHandle rightSign;
  std::array<int, 6> rewardAmts{3, 3, 3, 100, 3, 3};
  std::array<engine::ComponentHandle<DailyRewardsThumb>, 6> days;
  // When set and answering true, a waiting gift does not open the panel by
  // itself (another prompt is showing; it opens the bonus when it closes).
  std::function<bool()> isAutoOpenDeferred;

  // Today's tile was tapped: asks for the advertisement, then collects.
  void onBonusClaim();
  // The tile announced by tomorrow's reminder (0..5).
  int getNextDayBonusIndex() const;
  // Stores tomorrow's gift text and asks for the reminder.
  void onScheduleNextNotification();
  void onShowDailyRewardBonus();
  void onCloseBtn();
  bool isBonusReady() const { return isMyBonusReady; }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void calculateDailyBonusRewards();
  void collect();
  void autoOpen();
  void hidePanel();
  void showMarker();

  io::Prefs& m_prefs;
  bool m_claiming = false;
};

}  // namespace verbora
