#pragma once
// GameActivityManager: the game scene's screen controller. It shows the
// container of the puzzle being played, downloads and slowly scrolls the
// background picture of a word-search level and then asks the board to
// build itself, shows the event progress panel, handles the leave button,
// the dictionary and the fortune wheel, and leads a finished game through
// the full-screen advertisement to the level-complete panel. It implements
// the board's GameActivityPort, forwarding the tutorial hooks to
// TutorialAnimation.
//
// A background picture that cannot be downloaded is not a dead end: the
// screen shows a retry message with a button and tries again by itself after
// a delay that doubles from 2 s to 30 s. A level without a picture address,
// or whose picture the server says does not exist (a 4xx answer), starts on
// the plain background. Relative addresses are resolved against the
// backend's base address.
//
// One per game scene; Instance() is the first one created until destroyed,
// and it is the registered GameActivityPort meanwhile. Every panel is
// scene-set (buildGameScene in GameScene.h builds plain ones). Main thread
// only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/sched/Task.h"
#include "wordsearch/GameActivityPort.h"

#include <functional>
#include <string>

namespace verbora::io {
class Prefs;
}
namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class GameManager;
class TutorialAnimation;

class GameActivityManager : public engine::Component, public GameActivityPort {
 public:
  static constexpr float kGameMusicVolume = 0.6f;
  static constexpr double kBonusIntroSeconds = 5.0;
  static constexpr int kFlawlessBonus = 5;
  // Background download retries: the first after 2 s, doubling up to 30 s.
  static constexpr double kFirstRetrySeconds = 2.0;
  static constexpr double kLongestRetrySeconds = 30.0;
  static constexpr const char* kRetryMessage = "Could not load the picture. Retrying...";

  // Keeps the stored flags in `prefs`, which must outlive this.
  explicit GameActivityManager(io::Prefs& prefs);
  GameActivityManager();  // the process-wide settings

  // The first GameActivityManager created, or null.
  static GameActivityManager* Instance();
  // Stars of a tournament level by wrong attempts: 0 -> 3, 1-2 -> 2, 3-4 -> 1, else 0.
  static int starsFor(int wrongAttempts);

  // ---- Scene-set -------------------------------------------------------------
  engine::ComponentHandle<ui::Image> BgImage;
  double bgScrollSpeed = 0.05;
  double bgOffset = 0;
  bool bgScrollStart = false;
  engine::NodeHandle type_1;  // the crossword game
  engine::NodeHandle type_3;  // the word-search game
  engine::NodeHandle onlineProgress;
  engine::NodeHandle eventProgress;
  engine::NodeHandle offlineProgress;
  engine::NodeHandle levelComplete;
  engine::NodeHandle leagueComplete;
  engine::NodeHandle dictionary;
  engine::NodeHandle bonusLevelStartPanel;
  engine::NodeHandle leaveRoomConfirmObj;
  engine::ComponentHandle<ui::Label> coins;
  // The level's theme in the top bar, shown in place of the balance there
  // (the board's own row shows the balance with its coin) when the level
  // names one.
  engine::ComponentHandle<ui::Label> themeTxt;
  // The retry message shown while the background picture cannot be had.
  engine::NodeHandle bgRetryObj;
  // The board; GameManager::Instance() when empty.
  engine::ComponentHandle<GameManager> board;
  // Hands downloaded picture bytes to the renderer under a name (the app's
  // picture library); answers false when they do not decode. Without it the
  // name alone is set on the background.
  std::function<bool(const std::string& name, const std::string& bytes)> registerPicture;
  // Raised after the advertisement of a finished event or daily challenge;
  // the event-complete panel listens.
  engine::Event<>& onEventFinished() { return m_eventFinished; }
  // An online match: raised with the winner's view id when the match's
  // finish arrives, and again (without) after the advertisement that
  // follows it; the online result panel listens to both.
  engine::Event<int>& onOnlineOutcome() { return m_onlineOutcome; }
  engine::Event<>& onOnlineFinished() { return m_onlineFinished; }

  bool isGameComplete = false;

  // ---- Buttons ------------------------------------------------------------------
  void onBackBtn();
  void onConfirmation(bool value);
  void gotoHome();
  void showDictionary(bool value);
  // Tells the dictionary that it opens (true) or closes; an open it refuses
  // (no word found yet) leaves the panel closed. Unset: only the panel shows.
  std::function<bool(bool visible)> tellDictionary;
  void onOpenLuckyWheel();
  // The result screen's next-level button: back to the level map.
  void NextLevel();
  // Loads the start-up scene again.
  void Restart();
  // Tries the background download again now.
  void retryBackground();

  // ---- Flow -----------------------------------------------------------------------
  void showLevelComplete() override;
  void showFullScreenAds();
  void showLeagueComplete(bool value);
  void setLevelLeaderboard();
  void hideBonusStartPanel();
  // Number of background download attempts so far.
  int backgroundAttempts() const { return m_attempts; }

  // ---- Tutorial hooks (GameActivityPort) ---------------------------------------------
  void hideTutorialHand() override;
  void PlayHandAnimation(int clip) override;
  void PLayerAniClip(int clip) override;
  void markTutorialWordFound(int level) override;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  engine::Task downloadBackground();
  void startBoard();
  void onReadyToPlay();
  void coinUpdate();
  void onlineFinishReceived(int winnerID);
  void loadHome();
  GameManager* boardOrInstance() const;

  io::Prefs& m_prefs;
  engine::SubscriptionSet m_events;
  engine::Event<> m_eventFinished;
  engine::Event<int> m_onlineOutcome;
  engine::Event<> m_onlineFinished;
  bool m_onlineFinishSeen = false;
  engine::TaskHandle m_download;
  int m_attempts = 0;
  double m_retryDelay = kFirstRetrySeconds;
};

}  // namespace verbora
