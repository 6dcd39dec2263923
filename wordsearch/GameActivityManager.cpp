/*
 * Runs the play screen around a board, from layout to result. Outside crosswords, start() launches
 * the background download, and each normal end of that task starts the board; the ready event then
 * begins play and lifts the loading screen. showLevelComplete closes the round and leads through a
 * full-screen ad to the result that fits the game mode. Online matches take a detour: completion
 * only sends a finish, and the ad and result follow when a finish is received. Mode, coins and
 * level content are read from the shared DataController.
 */
#include "wordsearch/GameActivityManager.h"

#include "backend/APIManager.h"
#include "backend/StorageManagement.h"
#include "backend/WebTransport.h"
#include "core/ActionsContainer.h"
#include "core/AdsPort.h"
#include "core/AudioManager.h"
#include "core/DataController.h"
#include "core/LogManager.h"
#include "core/Scenes.h"
#include "core/SettingsKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/LevelComplete.h"
#include "wordsearch/TutorialAnimation.h"

#include <algorithm>
#include <random>

namespace verbora {

namespace {

GameActivityManager* g_instance = nullptr;

void click() {
  if (AudioManager* audio = AudioManager::Instance()) audio->onBtnClick();
}

}  // namespace

GameActivityManager::GameActivityManager(io::Prefs& prefs) : m_prefs(prefs) {}
GameActivityManager::GameActivityManager() : GameActivityManager(io::Prefs::instance()) {}

GameActivityManager* GameActivityManager::Instance() { return g_instance; }

// A flawless round earns 3 stars; 1 or 2 wrong attempts give 2, 3 or 4 give 1, and 5 or more give
// none. A negative count is treated as flawless.
int GameActivityManager::starsFor(int wrongAttempts) {
  if (wrongAttempts <= 0) return 3;
  if (wrongAttempts <= 2) return 2;
  if (wrongAttempts <= 4) return 1;
  return 0;
}

void GameActivityManager::awake() {
  // The first screen to awake holds the instance. onDestroy clears it only for its holder, so a
  // second screen going away does not take the first one's place from it.
  if (!g_instance) g_instance = this;
  GameActivityPort::registerInstance(this);
}

void GameActivityManager::onDestroy() {
  GameActivityPort::unregisterInstance(this);
  if (g_instance == this) g_instance = nullptr;
}

// The callbacks capture this, so the subscriptions are kept in m_events and dropped in onDisable;
// otherwise an event could reach a screen that is gone.
void GameActivityManager::onEnable() {
  m_events += ActionsContainer::onUpdateCoin.subscribe([this] { coinUpdate(); });
  m_events += ActionsContainer::onGameReadyToPlay.subscribe([this] { onReadyToPlay(); });
  m_events +=
      ActionsContainer::OnLeaderboardInitialized.subscribe([this] { setLevelLeaderboard(); });
  m_events += ActionsContainer::onGameFinishReceived.subscribe(
      [this](PlayerGameProgress progress) { onlineFinishReceived(progress.playerID); });
}

// Handles the first finish only: the flag stays set for the life of the screen, so a later finish
// from another player cannot change the outcome or ask for a second ad.
void GameActivityManager::onlineFinishReceived(int winnerID) {
  DataController* data = DataController::Instance();
  if (!data || data->gamemode != GameMode::Online || m_onlineFinishSeen) return;
  // The first finish of the room ends the match on every device.
  m_onlineFinishSeen = true;
  isGameComplete = true;
  ui::setShown(type_3, false);
  hideTutorialHand();
  // The outcome goes out at once, and the ad follows one second later.
  m_onlineOutcome.raise(winnerID);
  invoke("showFullScreenAds", 1.0, &GameActivityManager::showFullScreenAds);
}

void GameActivityManager::onDisable() { m_events.reset(); }

GameManager* GameActivityManager::boardOrInstance() const {
  if (GameManager* own = board.get()) return own;
  return GameManager::Instance();
}

void GameActivityManager::start() {
  DataController* data = DataController::Instance();
  if (data) data->isGameStart = true;
  coinUpdate();
  // All mode-specific panels are hidden first, and the branches below then show the ones this mode
  // needs.
  ui::setShown(onlineProgress, false);
  ui::setShown(eventProgress, false);
  ui::setShown(offlineProgress, false);
  ui::setShown(bgRetryObj, false);
  if (data && data->gametype == GameType::Crossword) {
    if (BgImage) BgImage->node().setActive(false);
    ui::setShown(type_3, false);
    ui::setShown(type_1, true);
    data->levelWinCoin = 50;
  } else {
    if (data) data->levelWinCoin = 10;
    if (BgImage) BgImage->node().setActive(true);
    ui::setShown(type_1, false);
    ui::setShown(type_3, true);
    // The board is not started here. It waits for the task, so letters do not appear before the
    // background has been settled.
    m_download = startTask(downloadBackground());
  }
  if (data && (data->gamemode == GameMode::Event || data->gamemode == GameMode::DailyChallenge)) {
    ui::setShown(eventProgress, true);
  }
  const bool themed =
      data && data->gametype != GameType::Crossword && !data->questionBank.theme.empty();
  if (themeTxt) {
    themeTxt->node().setActive(themed);
    if (themed) themeTxt->setText(data->questionBank.theme);
  }
  // The theme title and the coin counter exclude each other: a themed level hides the coins.
  if (coins) coins->node().setActive(!themed);
  // Online matches show the players' cards.
  if (data && data->gamemode == GameMode::Online) ui::setShown(onlineProgress, true);
  if (AudioManager* audio = AudioManager::Instance()) audio->setBGVolume(kGameMusicVolume);
}

// Leaves by one of three ways, each calling startBoard once: no address, a refusal that is final,
// or a registered picture. Any other failure stays in the loop and tries again, so the board waits
// until the picture arrives.
engine::Task GameActivityManager::downloadBackground() {
  co_await endOfFrame();
  DataController* data = DataController::Instance();
  std::string url = data ? data->questionBank.image_url : std::string();
  // Content names its pictures relative to the backend ("images/bg_boat.png").
  if (!url.empty() && url.find("://") == std::string::npos) {
    // The parts are simply joined, so for a path without a leading slash baseURL has to end in
    // one.
    if (APIManager* api = APIManager::Instance()) url = api->baseURL + url;
  }
  if (url.empty()) {
    // Content made without pictures: the level is played on the plain background.
    startBoard();
    co_return;
  }
  // data cannot be null here, since without it url is empty and the task has already ended. The
  // level number in the name keeps pictures of different levels apart.
  const std::string name = "level_bg_" + std::to_string(data->questionBank.level);
  while (true) {
    ++m_attempts;
    std::shared_ptr<WebCall> call = sendGet(WebTransport::instance(), url);
    co_await *call;
    bool ok = call->result == io::WebResult::Success;
    std::string error = call->error;
    // A download that arrives but cannot be registered counts as a failure too. Without a
    // registerPicture hook the body goes unchecked.
    if (ok && registerPicture && !registerPicture(name, call->text)) {
      ok = false;
      error = "the picture does not decode";
    }
    if (ok) break;
    LogManager::show("Failed to download image: " + error);
    if (isPermanentRefusal(*call)) {
      // The server says the picture does not exist: waiting cannot bring it,
      // so the level is played on the plain background.
      io::logWarning("game", "background picture missing; playing without it",
                     {{"url", url}, {"status", call->status}});
      ui::setShown(bgRetryObj, false);
      startBoard();
      co_return;
    }
    io::logWarning("game", "background picture download failed",
                   {{"url", url}, {"error", error}, {"attempt", m_attempts}});
    ui::setShown(bgRetryObj, true);
    // A lost server shows "Connection Lost"; the jitter keeps many players
    // from coming back in step.
    if (APIManager* api = APIManager::Instance()) api->CheckInternetConnection([](bool) {});
    static std::minstd_rand jitter(std::random_device{}());
    // Waits between half and all of the current delay, then doubles it up to the cap: a delay of 2
    // waits 1 to 2 seconds, and the next one 2 to 4. Delay and attempt count are members, so they
    // carry on across a manual retry.
    co_await wait(m_retryDelay * std::uniform_real_distribution<double>(0.5, 1.0)(jitter));
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetrySeconds);
  }
  ui::setShown(bgRetryObj, false);
  if (BgImage) BgImage->setPicture(name);
  // Set only when a picture is in place. It starts the scrolling in update() and turns
  // retryBackground into a no-op.
  bgScrollStart = true;
  startBoard();
}

void GameActivityManager::retryBackground() {
  if (bgScrollStart || !m_download) return;
  click();
  // The running task must stop first, or two loops would download side by side and each could
  // start the board.
  stopTask(m_download);
  m_download = startTask(downloadBackground());
}

void GameActivityManager::startBoard() {
  if (GameManager* game = boardOrInstance()) game->GameStart();
}

void GameActivityManager::update() {
  if (!bgScrollStart) return;
  // A scroll speed of 1 moves the offset by 0.1 per second, whatever the frame rate.
  bgOffset += engine().clock().deltaTime() * bgScrollSpeed / 10.0;
  // The picture wraps; the renderer redraws only when the drawn offset has
  // moved a whole pixel, a few times a second.
  if (BgImage) BgImage->setTextureOffset({bgOffset, 0});
}

void GameActivityManager::onReadyToPlay() {
  DataController* data = DataController::Instance();
  if (data && data->gametype == GameType::Verbora) {
    if (GameManager* game = boardOrInstance()) game->PlayGame();
  }
  setLevelLeaderboard();
  if (data) {
    // Cleared before play so that a flawless bonus added in showLevelComplete does not pile onto
    // an earlier round's.
    data->totalBonus = 0;
    data->onShowLoading(false, "Loading..", "");
    if (data->gamemode == GameMode::Bonus) {
      ui::setShown(bonusLevelStartPanel, true);
      invoke("hideBonusStartPanel", kBonusIntroSeconds, &GameActivityManager::hideBonusStartPanel);
    }
  }
}

void GameActivityManager::hideBonusStartPanel() { ui::setShown(bonusLevelStartPanel, false); }

// Called both when the board is ready and when the leaderboard is initialized, so the panel is
// brought up to date whichever comes last.
void GameActivityManager::setLevelLeaderboard() {
  if (LevelComplete* panel = LevelComplete::Instance()) panel->onSetLevelsLeaderboard();
}

void GameActivityManager::coinUpdate() {
  DataController* data = DataController::Instance();
  if (data && coins) coins->setText(std::to_string(data->totalCoin));
}

void GameActivityManager::showLevelComplete() {
  ui::setShown(type_1, false);
  ui::setShown(type_3, false);
  hideTutorialHand();
  isGameComplete = true;
  DataController* data = DataController::Instance();
  if (!data) return;
  // Stays -1 for modes without a rating; only tournaments compute and store stars.
  int stars = -1;
  if (data->gamemode == GameMode::Tournament) {
    stars = starsFor(data->WrongWord);
    if (stars == 3) data->totalBonus += kFlawlessBonus;
    m_prefs.setInt(SettingsKeys::levelStarKey(data->currentPlayLevel), stars);
  }
  if (data->gamemode == GameMode::Online) {
    // Returns without a panel or an ad, because onlineFinishReceived takes care of the ending for
    // online matches.
    ActionsContainer::onSendGameFinish.raise();
    return;
  }
  if (LevelComplete* panel = LevelComplete::Instance()) {
    // Must be set before onSetupData so that the panel already has this round's stars when it
    // runs.
    panel->earnedStars = stars;
    panel->onSetupData();
  }
  showFullScreenAds();
}

void GameActivityManager::showFullScreenAds() {
  // The ad may end after the screen has been destroyed, so the callback holds a handle and checks
  // it instead of capturing this. Its flag is ignored, so the result appears either way, chosen by
  // the game mode at that moment.
  auto self = handleAs<GameActivityManager>();
  AdsPort::showFull([self](bool) {
    GameActivityManager* screen = self.get();
    DataController* data = DataController::Instance();
    if (!screen || !data) return;
    switch (data->gamemode) {
      case GameMode::Tournament:
      case GameMode::Bonus:
        // onConfirmation reads this mark to tell a finished level from one that was left midway.
        screen->m_prefs.setInt(SettingsKeys::kLevelFinishAnimation, 1);
        ui::setShown(screen->levelComplete, true);
        break;
      case GameMode::Event:
      case GameMode::DailyChallenge:
        screen->m_eventFinished.raise();
        break;
      case GameMode::Online:
        screen->m_onlineFinished.raise();
        break;
      default:
        break;
    }
  });
}

void GameActivityManager::showLeagueComplete(bool value) { ui::setShown(leagueComplete, value); }

void GameActivityManager::onBackBtn() {
  LogManager::show("Game activity backbtn");
  click();
  ui::setShown(leaveRoomConfirmObj, true);
}

// Refusing just closes the dialog. Confirming goes home even without a DataController, but with
// one the abandoned round is recorded first: an online match counts as a loss, and a tournament
// level whose finish mark is still 0 is written to the player's store.
void GameActivityManager::onConfirmation(bool value) {
  click();
  if (!value) {
    ui::setShown(leaveRoomConfirmObj, false);
    return;
  }
  DataController* data = DataController::Instance();
  if (data) {
    data->onShowLoading(true, "Loading..", "");
    if (data->gamemode == GameMode::Online) {
      data->totalOnlineLoss += 1;
      data->UpdatePowerUps();
    }
    if (data->gamemode == GameMode::Tournament &&
        m_prefs.getInt(SettingsKeys::kLevelFinishAnimation, 0) == 0) {
      if (StorageManagement* storage = StorageManagement::Instance()) {
        storage->playerStoreData.storeGame.id = data->currentPlayLevel;
        storage->WriteToFile();
      }
    }
  }
  loadHome();
}

// Goes home without asking and without recording a loss or a level, unlike onConfirmation.
void GameActivityManager::gotoHome() {
  LogManager::show("Game activity gotoHome");
  click();
  if (DataController* data = DataController::Instance()) data->onShowLoading(true, "Loading..", "");
  loadHome();
}

void GameActivityManager::NextLevel() { gotoHome(); }

void GameActivityManager::Restart() { engine().scenes().loadScene(Scenes::kStartupIndex); }

void GameActivityManager::loadHome() { engine().scenes().loadScene(Scenes::kHomeIndex); }

void GameActivityManager::showDictionary(bool value) {
  ui::setShown(dictionary, value);
  click();
  // The panel is shown before the hook is asked, and hidden again if the hook declines to open.
  // When closing, the hook's answer is ignored; with no hook the panel simply follows value.
  if (tellDictionary && !tellDictionary(value) && value) ui::setShown(dictionary, false);
}

void GameActivityManager::onOpenLuckyWheel() {
  click();
  if (DataController* data = DataController::Instance())
    data->onOpenWheelOfFortune(RewardEnum::Coin);
}

void GameActivityManager::hideTutorialHand() {
  if (TutorialAnimation* tutorial = TutorialAnimation::instance()) tutorial->hideHand();
}

void GameActivityManager::PlayHandAnimation(int clip) {
  if (TutorialAnimation* tutorial = TutorialAnimation::instance())
    tutorial->PlayHandAnimation(clip);
}

void GameActivityManager::PLayerAniClip(int clip) {
  if (TutorialAnimation* tutorial = TutorialAnimation::instance()) tutorial->PLayerAniClip(clip);
}

// Only levels 1 and 2 have a flag to set; other levels pass through unchanged.
void GameActivityManager::markTutorialWordFound(int level) {
  TutorialAnimation* tutorial = TutorialAnimation::instance();
  if (!tutorial) return;
  if (level == 1) tutorial->isAnimation1 = true;
  if (level == 2) tutorial->isAnimation2 = true;
}

}  // namespace verbora
