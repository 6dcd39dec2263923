/*
 * Copies the last received ranking onto the screen and gives the scroll effect the places it works
 * with. onSetLeaderBoard clears the old view, then buildView copies the rows into m_rows, fills
 * podium and list, and notes the player's place in the effect and the loaded points in
 * DataController. checkEffectPossible later compares DataController's points with that same copy,
 * so m_rows, the visible rows and the effect's currentIndex have to come from one build. Places
 * are 1-based, with 0 for a player who is not listed.
 */
#include "leagues/LeaderboardManager.h"

#include "backend/APIManager.h"
#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "engine/core/Node.h"
#include "engine/io/Decimal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/RankEffect.h"
#include "leagues/RankingRefresh.h"

namespace verbora {

namespace {

LeaderboardManager* g_instance = nullptr;
// Equals the size of rankingPlayers, which rowForPlace indexes with place - 1; the two must change
// together.
constexpr int kPodiumRows = 3;
constexpr double kDefaultPitch = 130;

// Points arrive as text; a value that does not parse counts as 0.
int points(const LeaderboardInfo& row) {
  return io::tryParseDecimal(row.total_league_points).value_or(0);
}

std::string ownDeviceId() {
  APIManager* api = APIManager::Instance();
  return api ? api->uuid : std::string();
}

const Leaderboard* receivedRanking() {
  APIManager* api = APIManager::Instance();
  return api ? &api->usersLeaderboardData : nullptr;
}

}  // namespace

LeaderboardManager* LeaderboardManager::Instance() { return g_instance; }

int LeaderboardManager::rankIn(const std::vector<LeaderboardInfo>& rows,
                               const std::string& deviceId) {
  // Without an APIManager the own id is empty. Stopping here keeps it from matching an entry whose
  // device_id is empty too.
  if (deviceId.empty()) return 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].device_id == deviceId) return static_cast<int>(i) + 1;
  }
  return 0;
}

int LeaderboardManager::getMyRankFromAllLeague() {
  const Leaderboard* ranking = receivedRanking();
  return ranking ? rankIn(ranking->all_league_data, ownDeviceId()) : 0;
}

int LeaderboardManager::getMyRankFromCurrentLeague() {
  const Leaderboard* ranking = receivedRanking();
  return ranking ? rankIn(ranking->current_league_data, ownDeviceId()) : 0;
}

// Scans from the top, so the result depends on the order of the rows. With points 500, 400, 300,
// 200, value 350 and excludedPlace 4 it returns 3. The comparison is strict: with value 300, place
// 3 is not below it and place 4 is excluded, so the fallback comes back.
int LeaderboardManager::placeForPoints(const std::vector<LeaderboardInfo>& rows, int value,
                                       int excludedPlace, int fallback) {
  if (value < 0) return fallback;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int place = static_cast<int>(i) + 1;
    if (points(rows[i]) < value && place != excludedPlace) return place;
  }
  return fallback;
}

std::string LeaderboardManager::viewTitle(bool overall, int league) {
  if (overall) return "(Overall)";
  switch (league) {
    case 1:
      return "(Bronze League)";
    case 2:
      return "(Silver League)";
    case 3:
      return "(Gold League)";
    case 4:
      return "(Diamond League)";
    default:
      return {};
  }
}

void LeaderboardManager::awake() {
  if (!g_instance) g_instance = this;
}

// A later manager did not register itself, so its destruction must leave the first one's pointer
// alone.
void LeaderboardManager::onDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void LeaderboardManager::onEnable() {
  m_refreshed = ActionsContainer::OnLeaderboardInitialized.subscribe([this] {
    // A ranking that arrives before start is not built here; start builds from the received data
    // itself, after it has settled the endless case.
    if (m_started) onSetLeaderBoard();
  });
}

void LeaderboardManager::onDisable() { m_refreshed.reset(); }

void LeaderboardManager::start() {
  DataController* data = DataController::Instance();
  const bool endless = data && data->isInfiteLeague;
  if (toggleButton) toggleButton->setActive(!endless);
  if (leagueTxtObj) leagueTxtObj->setActive(!endless);
  // Has to be set before the build below, which picks the rows by isOverAll. With the switch
  // hidden, the view then stays overall.
  if (endless) isOverAll = true;
  m_started = true;
  onSetLeaderBoard();
}

void LeaderboardManager::onSetLeaderBoard() {
  // The climb is stopped before the rows are hidden and discarded, so that it is not left working
  // on rows that are gone.
  LeaderboardEffect* effect = scrollEffect.get();
  if (effect) effect->stopEffect();
  for (auto& row : rankingPlayers) {
    // fillRankRows activates just the podium rows it fills, so with two entries the third card
    // stays hidden instead of showing old data.
    if (row) row->node().setActive(false);
  }
  if (engine::Node* list = leaderboardScrollParent.get()) discardRankRows(*list);
  // Drops a focus still pending from the previous build, which would otherwise fire early for the
  // new one.
  cancelInvoke("setFocus");

  DataController* data = DataController::Instance();
  if (data) currentLeague = data->currentLeague;
  buildView();
  activateToggle();
}

void LeaderboardManager::buildView() {
  const Leaderboard* ranking = receivedRanking();
  m_rows = ranking ? (isOverAll ? ranking->all_league_data : ranking->current_league_data)
                   : std::vector<LeaderboardInfo>{};
  const std::string title = viewTitle(isOverAll, currentLeague);
  if (leagueTitle && !title.empty()) leagueTitle->setText(title);

  engine::Node* list = leaderboardScrollParent.get();
  fillRankRows(m_rows, rankingPlayers, list, rowTemplate);
  LeaderboardEffect* effect = scrollEffect.get();
  if (list) layOutRankList(*list, effect ? effect->rowPitch() : kDefaultPitch);

  const int place = rankIn(m_rows, ownDeviceId());
  // Both indexes start at the loaded place; checkEffectPossible changes newIndex alone, and the
  // difference between them is the move.
  if (effect) effect->currentIndex = effect->newIndex = place;
  DataController* data = DataController::Instance();
  if (data && place > 0) {
    const int ownPoints = points(m_rows[place - 1]);
    if (isOverAll) {
      // Here -1 marks a total not yet set. Any other total is kept, so that checkEffectPossible
      // can notice that it differs from the loaded row.
      if (data->allLeagueCoin == -1) data->allLeagueCoin = ownPoints;
    } else {
      data->currentLeagueCoin = ownPoints;
    }
  }
  invoke("setFocus", kFocusDelay, [this] {
    if (LeaderboardEffect* focus = scrollEffect.get()) focus->setFocus();
  });
}

LeaderboardPlayer* LeaderboardManager::rowForPlace(int place) const {
  if (place >= 1 && place <= kPodiumRows) return rankingPlayers[place - 1].get();
  engine::Node* list = leaderboardScrollParent.get();
  // Place 4 is child 0 and place 6 is child 2, which holds only while the list's children are the
  // rows in ranking order. The test below rejects places under 1 before a negative child index
  // could be cast to an unsigned one.
  const int child = place - (kPodiumRows + 1);
  if (!list || place <= kPodiumRows || child >= static_cast<int>(list->childCount()))
    return nullptr;
  return list->child(static_cast<std::size_t>(child)).getComponent<LeaderboardPlayer>();
}

void LeaderboardManager::onToggleButton() {
  // Locked until a build finishes: activateToggle at the end of onSetLeaderBoard unlocks it. The
  // flag flips before the refresh, so that build already reads the new view.
  if (toggleBtn) toggleBtn->setInteractable(false);
  isOverAll = !isOverAll;
  if (toggleImage) toggleImage->setPicture(isOverAll ? overAll : current);
  if (APIManager::Instance()) {
    refreshRankingAfterProbe(*this);
  } else {
    // Without a backend there is nothing to wait for: show the other view now.
    onSetLeaderBoard();
  }
}

void LeaderboardManager::activateToggle() {
  if (toggleBtn) toggleBtn->setInteractable(true);
}

bool LeaderboardManager::isToggleUsable() const { return toggleBtn && toggleBtn->interactable(); }

void LeaderboardManager::checkEffectPossible() {
  LeaderboardEffect* effect = scrollEffect.get();
  DataController* data = DataController::Instance();
  if (!effect || !data || effect->isAnimating()) return;
  const int place = effect->currentIndex;
  // Guards the m_rows[place - 1] access below: 0 means the player is not listed, and the effect's
  // index is checked against the current copy.
  if (place <= 0 || place > static_cast<int>(m_rows.size())) return;
  const int loaded = points(m_rows[place - 1]);
  if (isOverAll) {
    LogManager::show("onSetNewIndex: " + std::to_string(data->allLeagueCoin));
    if (data->allLeagueCoin != loaded) {
      effect->newIndex =
          placeForPoints(m_rows, data->allLeagueCoin, effect->newIndex, effect->newIndex);
      if (LeaderboardPlayer* row = rowForPlace(place))
        row->onUpdateCoin(std::to_string(data->allLeagueCoin));
    }
  } else if (data->currentLeagueCoin != loaded) {
    effect->newIndex =
        placeForPoints(m_rows, data->currentLeagueCoin, effect->newIndex, effect->newIndex);
  }
  effect->checkIsEffectPossible();
}

void LeaderboardManager::updateProgress(float fill, const std::string& league,
                                        const std::string& duration) {
  if (levelFillBar) levelFillBar->setFillAmount(fill);
  if (league_text) league_text->setText(league);
  if (leagueDuration_text) leagueDuration_text->setText(duration);
}

}  // namespace verbora
