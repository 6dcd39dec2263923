/*
 * Shows one league's levels as a section that opens and closes. onSetRewardLevelData stores the
 * range that generateCells later walks, so it has to come before the first opening. The arrow and
 * the timer both end in OnDropDown, which flips the open flag, and cells exist only between an
 * opening and the next closing.
 */
#include "home/RewardLevelGrid.h"

#include "core/AudioManager.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/ui/Label.h"
#include "home/RewardImageDownload.h"

namespace verbora {

bool RewardLevelGrid::isLevelUnlocked(int league, int level, int currentLeague,
                                      int currentLeagueLevel) {
  // Only the current league compares levels: at level 15 of league 2, level 14 is unlocked and 15
  // is not, while league 1 is wholly unlocked.
  if (league != currentLeague) return league < currentLeague;
  return level < currentLeagueLevel;
}

void RewardLevelGrid::onSetRewardLevelData(int leagueNo, const LeaderboardData& lData) {
  leagueIndex = leagueNo;
  startLvl = lData.startLevel;
  if (ui::Label* text = title.get()) {
    text->setText("Levels " + std::to_string(lData.startLevel) + "-" +
                  std::to_string(lData.endLevel));
  }
  // Both ends count: levels 11-20 make 10 cells.
  subImg = lData.endLevel - lData.startLevel + 1;
  const DataController* data = DataController::Instance();
  if (data && data->currentLeague == leagueNo)
    invoke("OnDropDown", kAutoOpenSeconds, &RewardLevelGrid::OnDropDown);
}

void RewardLevelGrid::OnDropDownBtn() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  OnDropDown();
}

void RewardLevelGrid::OnDropDown() {
  // Drops a pending automatic opening; otherwise a tap within the first second would open the
  // section and the timer would close it again.
  cancelInvoke("OnDropDown");
  engine::Node& section = node();
  const engine::Vec2 size = section.size();
  if (!open) {
    if (engine::Node* arrow = downBtn.get()) engine::tween::rotate(*arrow, 180, kTurnSeconds);
    section.setSize({size.x, size.y + kOpenGrowth});
    if (engine::Node* area = Scrollview.get()) area->setActive(true);
    if (engine::Node* header = HeaderImg.get()) {
      header->setActive(true);
      header->setAlpha(0);
      engine::tween::fade(*header, 1, kTurnSeconds);
    }
    open = true;
    generateCells();
  } else {
    if (engine::Node* arrow = downBtn.get()) engine::tween::rotate(*arrow, 0, kTurnSeconds);
    if (engine::Node* area = Scrollview.get()) area->setActive(false);
    if (engine::Node* header = HeaderImg.get()) header->setActive(false);
    // Takes off exactly what opening added, so repeated toggling does not make the height drift.
    section.setSize({size.x, size.y - kOpenGrowth});
    open = false;
    if (engine::Node* parent = contantParent.get()) parent->destroyChildren();
  }
}

void RewardLevelGrid::generateCells() {
  engine::Node* parent = contantParent.get();
  const DataController* data = DataController::Instance();
  const BackendPort* backend = BackendPort::instance();
  if (!parent || !data || !backend) return;
  const auto& levels = backend->gameJson().levels_info;
  for (int i = 0; i < subImg; ++i) {
    const int level = startLvl + i;
    // Level numbers are 1-based, and the first one outside the content ends the row.
    if (level < 1 || static_cast<std::size_t>(level) > levels.size()) break;
    engine::Node& cellNode = imgTemplates.instantiate(*parent, std::to_string(level));
    auto* cell = cellNode.getComponent<RewardImageDownload>();
    if (!cell) continue;
    cell->pictures = pictures;
    cell->onDownloadImage(
        level, isLevelUnlocked(leagueIndex, level, data->currentLeague, data->currentLeagueLevel),
        levels[static_cast<std::size_t>(level - 1)].image_download);
  }
}

}  // namespace verbora
