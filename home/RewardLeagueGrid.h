#pragma once
// RewardLeagueGrid: one league's card on the gallery's Leagues tab with its
// prize (coins and power-ups of the content's league_rewards). A card is
// locked until its league is finished, then claimable once: after a
// rewarded advertisement the claim is recorded in the local store and the
// prize paid in the same step, so closing the panel, a second answer of the
// advertisement or a second tap can neither lose nor repeat it.
//
// Hears of finished leagues through its RewardPanel (which listens while
// the gallery lives, so a card on the hidden page misses none). Created by
// RewardPanel from its card template; main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/SceneKit.h"

#include <array>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

// One prize slot of a card.
struct LeaguePower {
  engine::NodeHandle powerObj;
  engine::ComponentHandle<ui::Image> powerIcon;
  engine::ComponentHandle<ui::Label> powerTxt;
};

class RewardLeagueGrid : public engine::Component {
 public:
  int leagueId = 0;  // 1-based
  engine::ComponentHandle<ui::Label> title;
  engine::ComponentHandle<ui::Label> title_lvl;
  engine::NodeHandle claimObj;
  engine::NodeHandle lockObj;
  engine::NodeHandle claimedObj;  // the "claimed" mark
  std::array<LeaguePower, 4> powers;
  std::string coin = "icon:coin", bomb = "icon:lens", rocket = "icon:bullseye",
              hint = "icon:compass";
  engine::ComponentHandle<ui::Image> claimFace;
  ui::PanelLook normalClaim, adsClaim;
  GameRewards myRewards;

  // Card `n` (0-based league index) with `rewards`.
  void onSetRewardLeagueData(int n, const GameRewards& rewards);
  void leagueFinish(int completeLeagueID);
  void onClaimBtn();

  enum class PrizeKind { Coins, Bombs, Rockets, Hints };
  struct Prize {
    PrizeKind kind;
    int amount;
  };
  // The non-zero amounts of `rewards` in slot order (coins, bombs, rockets, hints).
  static std::vector<Prize> prizeSlots(const GameRewards& rewards);

 protected:
  void start() override;

 private:
  void claim();
  void showState();

  bool m_claiming = false;
};

}  // namespace verbora
