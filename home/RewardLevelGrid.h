#pragma once
// RewardLevelGrid: one league's section of the gallery's Levels tab,
// titled with its level range. Opening it (the arrow) grows the section by
// kOpenGrowth and creates one picture cell per level that exists in the
// content; closing shrinks it and destroys the cells, so pictures are
// downloaded only while someone looks. The current league's section opens
// itself kAutoOpenSeconds after it is set up.
//
// Created by RewardPanel from its section template; main thread only.

#include "core/LeaderboardData.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Template.h"
#include "home/RewardImageDownload.h"

#include <functional>
#include <string>

namespace verbora::ui {
class Label;
}

namespace verbora {

class RewardLevelGrid : public engine::Component {
 public:
  static constexpr double kOpenGrowth = 500;
  static constexpr double kAutoOpenSeconds = 1.0;
  static constexpr double kTurnSeconds = 0.2;

  int leagueIndex = 0;  // 1-based league number
  engine::ComponentHandle<ui::Label> title;
  engine::NodeHandle downBtn;
  engine::NodeHandle Scrollview;
  engine::NodeHandle contantParent;
  engine::Template imgTemplates;  // a node with a RewardImageDownload
  engine::NodeHandle HeaderImg;
  bool open = false;
  int subImg = 0;
  int startLvl = 0;
  // Handed to every cell.
  GalleryPictures pictures;

  void onSetRewardLevelData(int leagueNo, const LeaderboardData& lData);
  void OnDropDownBtn();
  // Opens a closed section, closes an open one.
  void OnDropDown();

  // Whether level `level` of league `league` shows unlocked, the player
  // being in league `currentLeague` at map level `currentLeagueLevel`.
  static bool isLevelUnlocked(int league, int level, int currentLeague, int currentLeagueLevel);

 private:
  void generateCells();
};

}  // namespace verbora
