/*
 * Creates the gallery's sections and cards from DataController's league list and switches between
 * the two pages. start builds both pages once, so the content nodes and templates must be set
 * before it runs. While the cards are built, the stored league entries are brought up to date with
 * the player's progress; after that, finished leagues arrive through the subscription held between
 * onEnable and onDisable.
 */
#include "home/RewardPanel.h"

#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "home/RewardLeagueGrid.h"
#include "home/RewardLevelGrid.h"

namespace verbora {

namespace {

RewardPanel* g_instance = nullptr;

}  // namespace

std::optional<GameRewards> RewardPanel::rewardsForLeague(std::size_t i,
                                                         const std::vector<GameRewards>& rewards) {
  if (rewards.empty()) return std::nullopt;
  // With 3 entries, league index 4 takes entry 1. The check above also keeps the modulo from
  // dividing by zero.
  return rewards[i % rewards.size()];
}

RewardPanel* RewardPanel::Instance() { return g_instance; }

void RewardPanel::awake() {
  if (!g_instance) g_instance = this;
}

void RewardPanel::onDestroy() {
  // A later panel that never became the instance must not clear the first one's pointer.
  if (g_instance == this) g_instance = nullptr;
}

void RewardPanel::onEnable() {
  m_events += ActionsContainer::onLeagueComplete.subscribe([this](int id) {
    engine::Node* content = leagueContent.get();
    if (!content) return;
    // Cards are looked up among the children at each event, so no separate list has to be kept in
    // step.
    for (std::size_t i = 0; i < content->childCount(); ++i) {
      if (auto* card = content->child(i).getComponent<RewardLeagueGrid>()) card->leagueFinish(id);
    }
  });
}

void RewardPanel::onDisable() { m_events.reset(); }

void RewardPanel::start() {
  buildLevels();
  buildLeagues();
  showPage(true);
}

void RewardPanel::buildLevels() {
  engine::Node* content = levelContent.get();
  const DataController* data = DataController::Instance();
  if (!content || !data) return;
  for (std::size_t i = 0; i < data->LeagueList.size(); ++i) {
    engine::Node& sectionNode =
        levelGridTemplates.instantiate(*content, "League" + std::to_string(i + 1));
    if (auto* section = sectionNode.getComponent<RewardLevelGrid>()) {
      section->pictures = pictures;
      section->onSetRewardLevelData(static_cast<int>(i) + 1, data->LeagueList[i]);
    }
  }
}

void RewardPanel::buildLeagues() {
  engine::Node* content = leagueContent.get();
  const DataController* data = DataController::Instance();
  StorageManagement* storage = StorageManagement::Instance();
  const BackendPort* backend = BackendPort::instance();
  if (!content || !data) return;
  // Static, because prizes is a reference and needs an empty list that outlives the expression
  // when there is no backend.
  static const std::vector<GameRewards> kNone;
  const std::vector<GameRewards>& prizes = backend ? backend->gameJson().league_rewards : kNone;
  for (std::size_t i = 0; i < data->LeagueList.size(); ++i) {
    // With currentLeague 3, indexes 0 and 1 (leagues 1 and 2) are behind and index 2 is not.
    const bool behind = static_cast<int>(i) + 1 < data->currentLeague;
    if (storage) {
      auto& leagues = storage->playerStoreData.storeEventLeagues;
      // Since i rises from 0, a missing entry is appended exactly at index i, which keeps entry i
      // belonging to league i + 1.
      if (leagues.size() <= i) {
        StoreEventLeague entry;
        entry.id = static_cast<int>(i) + 1;
        entry.isUnlocked = behind;
        leagues.push_back(entry);
      } else if (behind && !leagues[i].isUnlocked) {
        // Entries are only ever unlocked here, never locked again, and a claimed mark stays as it
        // is.
        leagues[i].isUnlocked = true;
      }
    }
    engine::Node& cardNode =
        leagueGridTemplates.instantiate(*content, "LeagueCard" + std::to_string(i + 1));
    if (auto* card = cardNode.getComponent<RewardLeagueGrid>()) {
      // Runs after the entry is stored, because the card reads its lock state from there at once.
      card->onSetRewardLeagueData(static_cast<int>(i),
                                  rewardsForLeague(i, prizes).value_or(GameRewards{}));
    }
  }
  if (storage) storage->WriteToFile();
}

void RewardPanel::showPage(bool levels) {
  ui::setShown(LevelObj, levels);
  ui::setShown(LeagueObj, !levels);
  // LevelBtn and LeaugeBtn are the selected faces of the tabs, the Unselect nodes their
  // counterparts, so each tab shows one face at a time.
  ui::setShown(LevelBtn, levels);
  ui::setShown(UnselectLevel, !levels);
  ui::setShown(LeaugeBtn, !levels);
  ui::setShown(UnselectLeauge, levels);
  if (ui::Label* text = LevelBtnTxt.get()) text->setColor(levels ? selectedText : unselectedText);
  if (ui::Label* text = LeaugeBtnTxt.get()) text->setColor(levels ? unselectedText : selectedText);
}

void RewardPanel::selectLevelBtn() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  showPage(true);
}

void RewardPanel::selectLeaugeBtn() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
  showPage(false);
}

}  // namespace verbora
