#pragma once
// DailyRewardsThumb: one tile of the daily bonus calendar ("Day 8", the
// gift and its amount) in one of three states: collected (stamped and
// blocked), today (glowing, with its claim button) or later (locked). The
// tile above today's one reads "Tomorrow".
//
// The manager fills every tile with onSetDatas; built by buildDailyBonusPanel
// (DailyRewardsBonusPanel.h). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/SceneKit.h"

#include <string>

namespace verbora::ui {
class Image;
class Label;
class ParticleEmitter;
}  // namespace verbora::ui

namespace verbora {

class DailyRewardsThumb : public engine::Component {
 public:
  DailyRewardsThumb() { setFrameCalls(FrameCalls::None); }

  int sqNo = 0;       // the tile's index, 0..5
  int id = 0;         // the day number shown
  int rewardAmt = 0;  // the gift's amount
  engine::ComponentHandle<ui::Label> title;
  engine::ComponentHandle<ui::Label> rewardAmt_Txt;
  engine::NodeHandle stampObj;
  engine::NodeHandle correctSign;
  engine::NodeHandle lockObj;
  engine::NodeHandle claimBtn;
  engine::NodeHandle blocker;
  engine::ComponentHandle<ui::ParticleEmitter> ActiveParticles;
  engine::ComponentHandle<ui::ParticleEmitter> collectParticles;
  // The tile's face and the claim button's face (with or without the
  // advertisement mark), applied by onSetDatas.
  engine::ComponentHandle<ui::Image> background;
  engine::ComponentHandle<ui::Image> claimFace;
  engine::ComponentHandle<ui::Label> claimText;
  ui::PanelLook normalBgImg, claimBgImg, normalClaim, adsClaim;

  // Shows tile `index` as day `day` with `reward`, in the state it has when
  // today's tile is `currentIndex`.
  void onSetDatas(int index, int day, int currentIndex, int reward);
  // Marks the tile collected (stamp and tick shown, claim button hidden) and
  // bursts its particles.
  void showCollected();

  enum class State { Collected, Today, Later };
  State state() const { return m_state; }

 private:
  State m_state = State::Later;
};

}  // namespace verbora
