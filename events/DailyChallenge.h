#pragma once
// DailyChallenge: the daily-challenge card. One challenge per calendar day,
// taken in turn from the content's list (ChallengeRotation.h), played with a
// fixed time limit, with a countdown to midnight; once won today the card
// reads "Next Challenge In" and cannot be played until the date changes.
//
// Coins pay 300 and a power-up 5 whatever the content says, so every day's
// challenge is worth the same.
//
// Built by buildDailyChallengeCard (EventScreens.h); main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/io/DateTime.h"
#include "engine/ui/Color.h"
#include "events/EventClock.h"

#include <string>
#include <vector>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Button;
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class DailyChallenge : public engine::Component {
 public:
  static constexpr int kCoinReward = 300;
  static constexpr int kPowerUpReward = 5;

  // Reads and writes the rotation and the win in `prefs`, which must outlive this.
  explicit DailyChallenge(io::Prefs& prefs);

  // The first challenge card created, or null; cleared when it is destroyed.
  static DailyChallenge* Instance();

  int id = 0;
  LevelData eventQueData;
  // The time limit of every challenge, in minutes.
  int time_given_to_complete_event = 5;
  int totalDay = 0;
  events::Countdown countdown;
  // The challenge shown: today's, with its limit and reward set as above.
  GameDailyChallenge challenge;

  // The ribbon's colour for an open and for a won challenge.
  ui::Color normal = ui::Color::fromHex(0xff8a3d);
  ui::Color complete = ui::Color::fromHex(0x2bb673);
  engine::ComponentHandle<ui::Image> ribbon;
  engine::ComponentHandle<ui::Label> resetTxt;
  engine::ComponentHandle<ui::Label> timer;
  engine::ComponentHandle<ui::Label> titleTxt;
  engine::ComponentHandle<ui::Image> rewardIcon;
  engine::ComponentHandle<ui::Label> rewardTxt;
  engine::ComponentHandle<ui::Button> plyButton;

  // Fills the card from `challenges` at the local time `now`. Does nothing
  // when the list is empty (the panel shows its placeholder then).
  void setUp(const std::vector<GameDailyChallenge>& challenges, io::DateTime now);
  // Selects today's challenge for play and opens the banner.
  void onPlayBtn();
  // True when today's challenge has already been won.
  bool isWonToday() const { return m_wonToday; }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void callEverySecond();
  void showTime();

  io::Prefs& m_prefs;
  bool m_wonToday = false;
};

}  // namespace verbora
