/*
 * Runs the home screen's panel. start() subscribes the header to update events and fills the panel
 * through setHomePanel(), which refreshes the header and then either builds the level map or shows
 * the end message when the player's level lies beyond the content. The map build picks a window of
 * level numbers, creates their nodes, scrolls to the current one and starts the return animation
 * if the stored flag asks for it. LvlStartIndex must be set from that window before scrollJump()
 * measures against it. Button handlers and the extension of the stored level list complete the
 * panel.
 */
#include "home/HomePanel.h"

#include "backend/ServerAddress.h"
#include "backend/StorageManagement.h"
#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/SettingsKeys.h"
#include "engine/core/Node.h"
#include "engine/io/Decimal.h"
#include "engine/io/Log.h"
#include "engine/io/OpenUrl.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Level.h"
#include "home/ProfilePanel.h"
#include "leagues/LeaderboardManager.h"
#include "leagues/RankEffect.h"
#include "rewards/DailyRewardsBonusManager.h"

#include <algorithm>
#include <cstdlib>

namespace verbora {

namespace {

// Set by the first panel to wake and cleared only by that same panel, so a second panel neither
// replaces it nor clears it when destroyed.
HomePanel* g_instance = nullptr;

// League 1's window is fixed; later leagues show a few finished levels
// before their range and a few locked ones after it.
constexpr int kFirstLeagueLast = 17;
constexpr int kLevelsBeforeWindow = 5;
constexpr int kLevelsAfterWindow = 7;
constexpr int kBonusEvery = 10;
constexpr int kStoreLevelsAhead = 8;

// Null without a backend. The content is looked up again on each call, so callers hold the pointer
// no longer than one method.
const GameJson* content() {
  BackendPort* backend = BackendPort::instance();
  return backend ? &backend->gameJson() : nullptr;
}

int levelCount() {
  const GameJson* json = content();
  return json ? static_cast<int>(json->levels_info.size()) : 0;
}

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

// A variable that is set but empty counts as unset and falls through to the server's route.
std::string defaultPolicyUrl() {
  const char* configured = std::getenv(HomePanel::kPolicyUrlVariable);
  if (configured && *configured) return configured;
  return ServerAddress::serverUrl() + std::string(HomePanel::kPolicyRoute);
}

// The league whose header and window are shown: the current one, or the last
// one once the player has gone past every league (the state is not defined
// beyond the list).
const LeaderboardData* shownLeague(const DataController& data) {
  // The clamp below needs at least one league: with an empty list its upper bound would be 0,
  // under the lower bound of 1.
  if (data.LeagueList.empty()) return nullptr;
  // League numbers start at 1 and the list at 0. With three leagues, league 4 clamps to 3 and
  // gives index 2.
  int index = std::clamp(data.currentLeague, 1, static_cast<int>(data.LeagueList.size())) - 1;
  return &data.LeagueList[static_cast<std::size_t>(index)];
}

}  // namespace

HomePanel::HomePanel(io::Prefs& prefs) : m_prefs(prefs) {}
HomePanel::HomePanel() : HomePanel(io::Prefs::instance()) {}

HomePanel* HomePanel::Instance() { return g_instance; }

void HomePanel::awake() {
  if (!g_instance) g_instance = this;
  // A URL already set on the panel wins over the environment variable and the server's page.
  if (policyURL.empty()) policyURL = defaultPolicyUrl();
}

void HomePanel::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

// Drops the old subscriptions before making new ones, so repeated calls never leave a handler
// registered twice. The handlers hold a plain this, which is why onDisable() releases them.
void HomePanel::subscribeHeader() {
  m_header.reset();
  m_header += ActionsContainer::onUpdateProfile.subscribe([this] { profileUpdate(); });
  m_header += ActionsContainer::onUpdateCoin.subscribe([this] { updateCoins(); });
  m_header += ActionsContainer::onUpdatePowers.subscribe([this] { updatePowerUps(); });
}

void HomePanel::start() {
  subscribeHeader();
  m_started = true;
  DataController* data = DataController::Instance();
  if (data && data->isGameStart) data->onShowLoading(false, "Loading..", "");
  setHomePanel();
  // Cleared last, so isGameStart still holds its old value while setHomePanel() runs.
  if (data) data->isGameStart = false;
}

void HomePanel::onEnable() {
  // A panel shown again keeps its header current: the first subscription is
  // made by start(), later ones here.
  if (m_started) subscribeHeader();
}

void HomePanel::onDisable() { m_header.reset(); }

void HomePanel::setHomePanel() {
  updateCoins();
  updatePowerUps();
  LeaderboardProgress();
  profileUpdate();
  DataController* data = DataController::Instance();
  // The current level is the one still to play, so with 100 levels of content the map is built up
  // to level 100 and the end message appears at 101.
  if (data && levelCount() < data->currentLeagueLevel) {
    showTournamentComplete();
  } else {
    createLevelMap();
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->setBGVolume(kHomeMusicVolume);
  // Each refill queues the prompt again; the stored flag checked in showRatingBox() is what keeps
  // it from reopening.
  invoke("showRatingBox", kRatingDelay, &HomePanel::showRatingBox);
}

void HomePanel::showTournamentComplete() {
  if (tournamentCompleteObj) tournamentCompleteObj->setActive(true);
  if (levelScroll) levelScroll->node().setActive(false);
}

void HomePanel::profileUpdate() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (userName) userName->setText(data->userName);
  if (HomeAvatarImg) {
    // Photo numbers start at 1. A number outside the list becomes a picture name instead: with
    // eight avatars, photo 9 asks for "avatar_9".
    const int photo = data->currentPhoto;
    if (photo >= 1 && photo <= static_cast<int>(data->avatarList.size())) {
      HomeAvatarImg->setPicture(data->avatarList[static_cast<std::size_t>(photo - 1)]);
    } else {
      HomeAvatarImg->setPicture("avatar_" + std::to_string(photo));
    }
  }
}

void HomePanel::updateCoins() {
  DataController* data = DataController::Instance();
  if (data && coinTxt) coinTxt->setText(std::to_string(data->totalCoin));
}

void HomePanel::updatePowerUps() {
  DataController* data = DataController::Instance();
  if (!data) return;
  if (diamondTxt) diamondTxt->setText(std::to_string(data->Diamond));
  if (bombTxt) bombTxt->setText(std::to_string(data->PowerBomb));
  if (rocketTxt) rocketTxt->setText(std::to_string(data->PowerRocket));
  if (hintTxt) hintTxt->setText(std::to_string(data->PowerHint));
}

void HomePanel::LeaderboardProgress() {
  DataController* data = DataController::Instance();
  if (!data) return;
  // Once all levels are complete just the bar changes; the texts, startLvl, endLvl and the ranking
  // tab keep what they had.
  if (data->isAllLevelComplete) {
    if (levelFillBar) levelFillBar->setFillAmount(1);
    return;
  }
  LogManager::show("LeaderboardProgress: " + std::to_string(data->currentLeagueLevel));
  const LeaderboardData* league = shownLeague(*data);
  if (!league) return;
  startLvl = league->startLevel;
  endLvl = league->endLevel;
  const std::string title = "LEAGUE " + std::to_string(data->currentLeague);
  const std::string counter =
      std::to_string(data->currentLeagueLevel) + "/" + std::to_string(endLvl);
  // The share of the league's levels already won: the current level is the
  // one still to play, so the bar is full only once the league's last level
  // is won (10/10 leaves one tenth to go), and a one-level league starts empty.
  float fill = endLvl >= startLvl ? static_cast<float>(data->currentLeagueLevel - startLvl) /
                                        static_cast<float>(endLvl - startLvl + 1)
                                  : 1.0f;
  // Past the last league the shown range is already finished, so the quotient can exceed 1. For
  // levels 18 to 27 with level 22 to play it is 4 / 10 = 0.4, and at level 30 it is 1.2, cut to 1.
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (league_text) league_text->setText(title);
  if (leagueDuration_text) leagueDuration_text->setText(counter);
  if (levelFillBar) levelFillBar->setFillAmount(fill);
  if (LeaderboardManager* ranking = LeaderboardManager::Instance())
    ranking->updateProgress(fill, title, counter);
}

// Returns level numbers, both ends included. Without state the default 1..0 is returned, which is
// an empty window, so loops over it do nothing.
HomePanel::Window HomePanel::mapWindow() const {
  Window window;
  DataController* data = DataController::Instance();
  const int count = levelCount();
  if (!data) return window;
  const LeaderboardData* league = shownLeague(*data);
  if (data->currentLeague <= 1 || !league) {
    window.first = 1;
    window.last = kFirstLeagueLast;
  } else {
    const int s = league->startLevel;
    const int e = league->endLevel;
    // For a league of levels 18 to 40 the window starts at 18 + 1 - 5 = 14 and ends at 40 + 1 + 2
    // + 7 = 50. The divisions are whole-number ones, and max() keeps the start at level 1 or
    // above.
    window.first = std::max(1, s + s / 10 - kLevelsBeforeWindow);
    window.last = e + s / 10 + (e - s + 1) / 10 + kLevelsAfterWindow;
    // Past the last league the window runs to the end of the content so that
    // the level to play is on the map.
    if (data->currentLeague > static_cast<int>(data->LeagueList.size())) window.last = count;
  }
  // Keeps the window inside the content, since createLevelMap() indexes levels_info with it
  // unchecked. With no content the end becomes 0 and no node is made.
  window.last = std::min(window.last, count);
  return window;
}

void HomePanel::createLevelMap() {
  DataController* data = DataController::Instance();
  const GameJson* json = content();
  engine::Node* parent = levelParent.get();
  if (!data || !json || !parent) return;
  // A second build (after the store's level list grew) replaces the nodes
  // rather than stacking a second map on the first.
  discardRankRows(*parent);
  const Window window = mapWindow();
  // scrollJump() counts the current level's row from this number, so it has to be stored before
  // that call.
  LvlStartIndex = window.first;
  LogManager::show("s: " + std::to_string(window.first) + ", e: " + std::to_string(window.last));
  for (int p = window.first; p <= window.last; ++p) {
    // Level numbers start at 1 and the content array at 0, hence p - 1 here and in onSetLevels().
    const LevelData& entry = json->levels_info[static_cast<std::size_t>(p - 1)];
    engine::Node& created = levelTemplates.instantiate(*parent);
    auto* level = created.getComponent<Level>();
    // A template without a Level component still works: one is added with the panel's own
    // settings.
    if (!level) level = &created.addComponent<Level>(m_prefs);
    created.setAnchors({0.5, 0});
    // Nodes go bottom-up with their centres half a spacing in: the first at 150, the second at
    // 450, the third at 750.
    created.setAnchoredPosition({0, (p - window.first) * kNodeSpacing + kNodeSpacing / 2});
    level->onSetLevels(p - 1, entry, entry.level == data->currentLeagueLevel);
  }
  // One spacing more than the nodes need, which leaves room above the top one: 17 levels give 17 *
  // 300 + 300 = 5400. The width is kept.
  parent->setSizeDelta(
      {parent->sizeDelta().x, (window.last - window.first + 1) * kNodeSpacing + kNodeSpacing});
  scrollJump();
  if (m_prefs.getInt(SettingsKeys::kLevelFinishAnimation, 0) == 1) {
    if (touchBlocker) touchBlocker->setActive(true);
    // Cleared before the animation starts, so a rebuild of the map does not play it a second time.
    m_prefs.setInt(SettingsKeys::kLevelFinishAnimation, 0);
    onOpenFromLevelComplete();
  }
}

void HomePanel::scrollJump() {
  DataController* data = DataController::Instance();
  engine::Node* parent = levelParent.get();
  if (!data || !parent) return;
  // The infinite-league mode needs no start placement of its own here: the
  // nodes are laid out bottom-up the same way in both modes.
  if (LevelScrollStartPos == 0) LevelScrollStartPos = parent->localPosition().y;
  if (levelScroll) levelScroll->stopMovement();
  // Each level above the window's first lowers the container by 300. From a start of 1470, the
  // first level gives 1470 - 1170 = 300 and the fourth gives -600.
  const double y = LevelScrollStartPos -
                   ((data->currentLeagueLevel - LvlStartIndex) * kNodeSpacing + kCurrentNodeOffset);
  parent->setLocalPosition({0, y});
}

std::string HomePanel::getCurrentLeagueIcon() const {
  DataController* data = DataController::Instance();
  if (!data || medalImgs.empty()) return {};
  // The last usable medal is bounded by both the pictures and the leagues. With four medals and
  // three leagues, league 4 gets index 2. Counting at least one league keeps this from falling to
  // -1, below the clamp's lower bound.
  int last = static_cast<int>(
                 std::min(medalImgs.size(), std::max<std::size_t>(data->LeagueList.size(), 1))) -
             1;
  int index = std::clamp(data->currentLeague - 1, 0, last);
  return medalImgs[static_cast<std::size_t>(index)];
}

void HomePanel::onOpenWheel(int index) {
  click();
  // The index is cast straight to RewardEnum, so anything outside 0..3 must stop here.
  if (index < 0 || index > 3) return;
  if (DataController* data = DataController::Instance())
    data->onOpenWheelOfFortune(static_cast<RewardEnum>(index));
}

void HomePanel::policyBtn() {
  click();
  if (!io::openUrl(policyURL))
    io::logWarning("home", "privacy page could not be opened", {{"url", policyURL}});
}

void HomePanel::openRatingPanel() {
  click();
  if (rate_usPanel) rate_usPanel->setActive(true);
}

void HomePanel::openDailyRewards() {
  click();
  if (dailyRewardsPanel) dailyRewardsPanel->setActive(true);
}

void HomePanel::openPiggyBank() {
  click();
  if (piggyBankPanel) piggyBankPanel->setActive(true);
}

void HomePanel::openDailyBonus() {
  engine::Node* sign = dailyBonusRightSign.get();
  // The marker doubles as the ready state. While it is hidden the press is ignored before the
  // click sound plays.
  if (!sign || !sign->activeSelf()) return;
  click();
  if (DailyRewardsBonusManager* bonus = DailyRewardsBonusManager::Instance())
    bonus->onShowDailyRewardBonus();
}

void HomePanel::onOpenProfile() {
  click();
  if (profilePanel) profilePanel->setActive(true);
  if (ProfilePanel* profile = ProfilePanel::Instance()) {
    profile->setCurrentFlagSelector();
    profile->setPhotoSelector();
  }
}

void HomePanel::onNavigationBtnSelected() { click(); }

void HomePanel::showRatingBox() {
  if (m_prefs.getInt(SettingsKeys::kShowRating, 0) == 0 &&
      m_prefs.getInt(SettingsKeys::kGameOpenCounter, 0) >= 2) {
    // Stored before the panel opens, so the later delayed calls find 1 and do not prompt again.
    m_prefs.setInt(SettingsKeys::kShowRating, 1);
    if (rate_usPanel) rate_usPanel->setActive(true);
  }
}

void HomePanel::calCulateLeagueLevels() {
  DataController* data = DataController::Instance();
  StorageManagement* storage = StorageManagement::Instance();
  if (!data || !storage) return;
  const LeaderboardData* league = shownLeague(*data);
  // Without a league, endLvl keeps its previous value, which is 0 on a new panel and then adds
  // nothing to a store list.
  if (league) {
    startLvl = league->startLevel;
    endLvl = league->endLevel;
  }
  auto& levels = storage->playerStoreData.storeEventLevels;
  if (static_cast<int>(levels.size()) < endLvl) {
    int next = 1;
    if (!levels.empty()) {
      // Bonus rows carry the id "Bonus" instead of a number, so the row before a trailing bonus is
      // read. A list ending in "20", "Bonus" continues at 21; the size check keeps the index from
      // going below zero.
      const StoreEventLevels& last =
          levels.back().isBonus && levels.size() > 1 ? levels[levels.size() - 2] : levels.back();
      next = io::tryParseDecimal(last.id).value_or(0) + 1;
    }
    // Runs past the league's end: with endLvl 17 an empty list receives levels 1 to 24, plus bonus
    // rows after 10 and 20, 26 rows in all. A bonus shares the completion state of the level
    // before it.
    for (int a = next; a < endLvl + kStoreLevelsAhead; ++a) {
      const bool complete = a < data->currentLeagueLevel;
      levels.push_back({0, std::to_string(a), false, false, complete, ""});
      if (a % kBonusEvery == 0) levels.push_back({0, "Bonus", true, false, complete, ""});
    }
    storage->WriteToFile();
  }
  setHomePanel();
}

}  // namespace verbora
