#pragma once
// OnlineLevelComplete: the result panel of an online match. The first finish
// message of the match decides: the panel records a win (10 coins to come)
// or a loss for the local player, sends the counts through the power-ups
// update, and ranks the match's roster (winner first, then by words found).
// Shown after the full-screen advertisement; the host may start the next
// match with Play Again, anyone may go home, and a player left alone on the
// panel is taken home after 5 s. When the others leave before the end, the
// last player sends a finish of its own and wins. Play Again follows the
// master: when the host leaves after the outcome, the new master's panel
// offers it.
//
// One per game scene; the first one created is Instance(). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "online/RemotePlayersInfo.h"

#include <array>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class OnlineLevelComplete : public engine::Component {
 public:
  static constexpr int kWinPrize = 10;
  static constexpr int kRows = 4;
  static constexpr double kRedirectSeconds = 5.0;

  static OnlineLevelComplete* Instance();

  int winPrice = 0;
  bool isReply = false;
  bool outcomeRecorded() const { return m_recorded; }
  // The rows as ranked by the last outcome.
  const std::vector<RemotePlayersInfo>& rows() const { return m_rows; }

  // ---- Scene-set -------------------------------------------------------------
  engine::NodeHandle bg, winPanelObj, winHeader, lossHeader, playAgain, homeBtn;
  engine::ComponentHandle<ui::Label> headerCoinTxt, winPriceTxt;
  std::array<engine::NodeHandle, kRows> rowNodes{};
  std::array<engine::ComponentHandle<ui::Label>, kRows> playerNames{};
  std::array<engine::ComponentHandle<ui::Image>, kRows> avatars{};
  std::array<engine::NodeHandle, kRows> youTags{}, leftGameImg{};

  // ---- Operations ------------------------------------------------------------
  void onSetPlayerDatas(int winnerID);
  void onShowGameFinish();
  void onPlayAgainBtn();
  void startNewGame();
  void remainingPlayerInRoom(int value);
  void autoRedirectToHome();
  void onHomeBtn();
  void jumpHome();
  void updateCoin();
  bool isShown() const;
  // Follows the game screen: the outcome when the finish arrives, the panel
  // after the advertisement. Kept until this panel goes.
  void listenTo(engine::Event<int>& outcome, engine::Event<>& finished);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  engine::SubscriptionSet m_events;
  engine::SubscriptionSet m_screen;
  void showPlayAgain(bool host);
  void masterChanged();

  std::vector<RemotePlayersInfo> m_rows;
  bool m_recorded = false;
};

}  // namespace verbora
