#include "app/review/Targets.h"

#include "app/review/BoardScene.h"
#include "app/review/ScriptedPlayer.h"
#include "app/review/StandInServer.h"
#include "app/review/ThemeSheet.h"
#include "app/scenes/SceneRegistry.h"
#include "app/scenes/StartupScene.h"
#include "app/theme/ArtKit.h"
#include "app/theme/Looks.h"
#include "app/theme/Palette.h"
#include "backend/PlayerStoreData.h"
#include "backend/WebTransport.h"
#include "core/ActionsContainer.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/GameEnums.h"
#include "core/Scenes.h"
#include "core/SettingsKeys.h"
#include "core/SplashScreen.h"
#include "crossword/CrosswordPanel.h"
#include "crossword/GameController.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/io/Clock.h"
#include "engine/io/DataFolder.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "engine/ui/SceneKit.h"
#include "engine/ui/ScrollSnap.h"
#include "leagues/LeagueFinish.h"
#include "online/FriendsModeManager.h"
#include "online/RealtimeManager.h"
#include "rewards/DailyRewardsBonusCalendar.h"
#include "services/Dictionary.h"
#include "services/DictionaryPanel.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/HintScript.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace verbora::review {
namespace {

// What a target does over time and when it is ready, on a node kept across
// scene loads so the scripted targets survive the start-up chain.
class TargetScript : public engine::Component {
 public:
  // Called every frame until it answers true (ready).
  std::function<bool(engine::Engine&)> step;
  std::unique_ptr<ScriptedPlayer> player;

  bool isReady() const { return m_ready; }
  const std::string& failure() const { return m_failure; }

 protected:
  void lateUpdate() override {
    if (m_ready) return;
    if (player && !player->isFinished()) {
      player->tick();
      m_failure = player->failure();
      m_ready = player->isFinished() && (!step || !m_failure.empty());
    } else if (player) {
      // The player has reached its goal: the step acts on the screen it left.
      m_ready = !step || step(engine());
    } else {
      m_ready = !step || step(engine());
    }
  }

 private:
  bool m_ready = false;
  std::string m_failure;
};

TargetScript& addScript(engine::Engine& engine) {
  engine::Node& node = engine.createNode("TargetScript");
  engine.keepAcrossScenes(node);
  return node.addComponent<TargetScript>();
}

// Presses on the board's cell `cells[0]` and drags over the rest, releasing
// at the end when `release` is set.
void trace(engine::Engine& engine, const std::vector<int>& cells, bool release) {
  GameManager* board = GameManager::Instance();
  if (!board || cells.empty()) return;
  Autoplayer finger(engine, *board, LevelData{});
  engine.pointer().pressAt(finger.cellPoint(cells.front()));
  for (std::size_t i = 1; i < cells.size(); ++i)
    engine.pointer().moveTo(finger.cellPoint(cells[i]));
  if (release) engine.pointer().release();
}

// A script that runs `action` once at `at` seconds and is ready at `ready`.
std::function<bool(engine::Engine&)> once(double at, double ready,
                                          std::function<void(engine::Engine&)> action) {
  auto done = std::make_shared<bool>(false);
  return [=](engine::Engine& engine) {
    double t = engine.clock().time();
    if (!*done && t >= at) {
      action(engine);
      *done = true;
    }
    return *done && t >= ready;
  };
}

// Taps each node of `taps` in turn (by name, `gap` seconds apart, from the
// first call on) and is ready `settle` seconds after the last tap.
std::function<bool(engine::Engine&)> tapInTurn(std::vector<std::string> taps, double gap,
                                               double settle) {
  auto start = std::make_shared<double>(-1);
  auto next = std::make_shared<std::size_t>(0);
  return [=](engine::Engine& engine) {
    const double t = engine.clock().time();
    if (*start < 0) *start = t;
    while (*next < taps.size() && t >= *start + gap * static_cast<double>(*next)) {
      engine.pointer().clickOn(taps[*next]);
      ++*next;
    }
    return *next == taps.size() &&
           t >= *start + gap * static_cast<double>(taps.size() - 1) + settle;
  };
}

LevelData fixtureLevel() {
  LevelData level;
  std::ifstream in(theme::defaultAssetsFolder() / "fixtures" / "board_level.json");
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (!io::fromJson(text, level)) level = {};
  return level;
}

// A transport that never answers: the start-up chain waits, as it does on a
// slow network, so the splash keeps sweeping.
class SilentTransport : public WebTransport {
 public:
  void send(std::shared_ptr<WebCall> call) override { m_pending.push_back(std::move(call)); }

 private:
  std::vector<std::shared_ptr<WebCall>> m_pending;
};

// The dictionary service's answer for "open" as verbora-server gives it
// (three meanings and the IPA), for the `dictionary` target.
class DictionaryFixtureTransport : public WebTransport {
 public:
  void send(std::shared_ptr<WebCall> call) override {
    call->finish(
        io::WebResult::Success, 200,
        R"([{"word":"open","phonetics":[{"text":"/ˈəʊpən/","audio":"http://fixture/dictionary/audio/open.wav"}],)"
        R"("meanings":[{"partOfSpeech":"verb","definitions":[{"definition":"cause to open or to become open",)"
        R"("example":"Mary opened the car door"}]},{"partOfSpeech":"adjective","definitions":[{"definition":)"
        R"("affording unobstructed entrance and exit; not shut or closed","example":"an open door"}]},)"
        R"({"partOfSpeech":"noun","definitions":[{"definition":"a clearing or space in a wood or forest",)"
        R"("example":""}]}]}])");
  }
};

}  // namespace

TargetWorld::TargetWorld(const AppServices& base) : m_services(base) {
  m_root =
      std::filesystem::temp_directory_path() / ("verbora-target-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
  std::filesystem::create_directories(m_root, ec);
  m_prefs = std::make_unique<io::Prefs>(m_root / "prefs.sqlite");
  m_folder = std::make_unique<io::DataFolder>(m_root);
  // As many levels as a full first league needs, so that the early levels
  // the snapshots play lie inside Bronze, as they do for a real player.
  m_backend = std::make_unique<StandInServer>(fixtureLevel(), 250);
  WebTransport::setInstance(m_backend.get());
  // The fake account is on map level 4: the levels before it were won.
  for (int level = 1; level <= 3; ++level)
    m_prefs->setInt(SettingsKeys::levelStarKey(level), level == 2 ? 2 : 3);
  m_services.prefs = m_prefs.get();
  m_services.folder = m_folder.get();
  m_services.serverUrl = StandInServer::kBaseUrl;
  m_services.deviceId = StandInServer::kDeviceId;
}

TargetWorld::~TargetWorld() {
  WebTransport::setInstance(nullptr);
  m_prefs.reset();
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
}

void TargetWorld::storeWonEvent() {
  PlayerStoreData store;
  StoreGameEvents won;
  won.id = StandInServer::kWonEventId;
  won.status = static_cast<int>(GameEventsStatus::Complete);
  won.event_reward_type = "coins";
  won.event_reward_value = 200;
  won.time_given_minutes = 5;
  won.gameplay_theme = "Ocean Week";
  store.storeCompletedEvents.push_back(won);
  m_folder->writeText("playerData.json", io::toJson(store));
}

void TargetWorld::silenceBackend() {
  if (!m_silent) m_silent = std::make_unique<SilentTransport>();
  WebTransport::setInstance(m_silent.get());
}

const std::vector<std::string>& targetNames() {
  static const std::vector<std::string> kNames{"board",        "board-trace",    "board-lens",
                                               "board-found",  "board-reward",   "crossword-target",
                                               "theme",        "splash",         "home",
                                               "ranking",      "game",           "levelcomplete",
                                               "leaguefinish", "events",         "daily",
                                               "event-game",   "event-complete", "dictionary",
                                               "dailyreward",  "piggybank",      "wheel",
                                               "wheel-landed", "dailybonus",     "profile",
                                               "rating",       "rewards-levels", "rewards-leagues",
                                               "friends",      "friends-room",   "online-game",
                                               "online-result"};
  return kNames;
}

bool buildTarget(std::string_view name, engine::Engine& engine, TargetWorld& world) {
  const AppServices& services = world.services();
  if (name == "theme") {
    buildThemeSheet(engine);
    return true;
  }
  if (name.starts_with("board")) {
    std::function<bool(engine::Engine&)> step;
    if (name == "board-trace") {
      // CORAL's first three cells, the finger still down.
      step = once(0.5, 0.8, [](engine::Engine& e) { trace(e, {6, 7, 8}, false); });
    } else if (name == "board-found") {
      step = once(0.5, 2.0, [](engine::Engine& e) { trace(e, {1, 2, 3, 4, 5}, true); });
    } else if (name == "board-lens") {
      step = once(0.5, 2.0, [](engine::Engine& e) { e.pointer().clickOn("Lens"); });
    } else if (name == "board-reward") {
      // Level 4 of the map (an even level from 4 on offers the reward): the
      // carousel turns to the longest word, whose row offers its box and,
      // this early in the game, the bubble that explains it.
      step = once(0.5, 3.2, [](engine::Engine&) {
        DataController* data = DataController::Instance();
        GameManager* game = GameManager::Instance();
        if (!data || !game || !game->SimpleScroll) return;
        data->gamemode = GameMode::Tournament;
        data->currentPlayLevel = 4;
        for (int i = 0; i < game->hintRowCount(); ++i) {
          if (HintScript* row = game->hintRow(i); row && row->isHighestLetters)
            game->SimpleScroll->goToPanel(i);
        }
      });
    } else if (name != "board") {
      return false;
    }
    buildBoardScene(engine, services);
    addScript(engine).step = std::move(step);
    return true;
  }
  if (name == "dictionary") {
    static DictionaryFixtureTransport dictionaryAnswers;
    WebTransport::setInstance(&dictionaryAnswers);
    engine::Node& screen = engine.createNode("Screen");
    screen.stretchToParent();
    ui::PanelLook backdrop;
    backdrop.shape.gradient = true;
    backdrop.shape.gradientTop = theme::palette().backgroundTop;
    backdrop.shape.gradientBottom = theme::palette().backgroundBottom;
    ui::addPanel(screen, backdrop);
    engine::Node& panel = ui::stretch(screen, "Dictionary");
    Dictionary& dictionary = buildDictionaryPanel(panel, DictionaryLook{}, [] {});
    dictionary.totalWords = {"open", "geese", "light"};
    dictionary.baseAddress = "http://fixture/dictionary/";
    dictionary.onShowDictionary(true);
    addScript(engine).step = once(0.3, 0.3, [](engine::Engine&) {});
    return true;
  }
  if (name == "crossword-target") {
    // The crossword's first sample level with the targeted hint switched on:
    // the overlay over the wheel and its instruction above the disc.
    engine::Node& screen = engine.createNode("Screen");
    screen.stretchToParent();
    ui::addPanel(screen, theme::background());
    auto& data = screen.createChild("GameState").addComponent<DataController>(world.prefs());
    data.totalCoin = 1250;
    engine::Node& area = screen.createChild("Crossword");
    area.stretchToParent({0, 0, 160, 0});  // below the game screen's top bar
    Tessarel::CrosswordPanelOptions options;
    const auto samples = theme::defaultAssetsFolder() / "fixtures" / "crossword";
    options.catalogueFolder = samples;
    options.wordListFile = samples / "extra_words.txt";
    options.prefs = &world.prefs();
    auto controller = Tessarel::buildCrosswordPanel(area, options).controller;
    addScript(engine).step = once(0.3, 1.0, [controller](engine::Engine&) {
      if (Tessarel::GameController* c = controller.get()) {
        c->StartLevel(1);
        c->TogglePlayerSelectingHint();
      }
    });
    return true;
  }
  if (name == "splash") {
    world.silenceBackend();
    scenes::registerGameScenes(engine, services);
    engine.scenes().loadScene(Scenes::kStartupIndex);
    addScript(engine).step = [](engine::Engine& e) {
      auto* splash = e.canvas().getComponentInChildren<SplashScreen>();
      return splash && splash->progress() >= 0.7;
    };
    return true;
  }
  ScriptedPlayer::Goal goal;
  if (name == "home")
    goal = ScriptedPlayer::Goal::Home;
  else if (name == "ranking")
    goal = ScriptedPlayer::Goal::Ranking;
  else if (name == "game")
    goal = ScriptedPlayer::Goal::Board;
  else if (name == "levelcomplete" || name == "leaguefinish")
    goal = ScriptedPlayer::Goal::LevelComplete;
  else if (name == "events")
    goal = ScriptedPlayer::Goal::Events;
  else if (name == "daily")
    goal = ScriptedPlayer::Goal::Daily;
  else if (name == "event-game")
    goal = ScriptedPlayer::Goal::EventBoard;
  else if (name == "event-complete")
    goal = ScriptedPlayer::Goal::EventResult;
  else if (name == "dailyreward" || name == "piggybank" || name == "wheel" ||
           name == "wheel-landed" || name == "dailybonus" || name == "profile" ||
           name == "rating" || name == "rewards-levels" || name == "rewards-leagues" ||
           name == "friends" || name == "friends-room" || name == "online-game" ||
           name == "online-result")
    goal = ScriptedPlayer::Goal::Home;
  else
    return false;
  if (goal >= ScriptedPlayer::Goal::Events) world.storeWonEvent();
  scenes::registerGameScenes(engine, services);
  engine.scenes().loadScene(Scenes::kStartupIndex);
  TargetScript& script = addScript(engine);
  script.player = std::make_unique<ScriptedPlayer>(engine, world.prefs(), goal);
  if (name == "dailyreward") script.step = tapInTurn({"DailyRewardBtn"}, 0, 1.2);
  if (name == "piggybank") {
    world.prefs().setInt(SettingsKeys::kPiggyCoin, 340);
    script.step = tapInTurn({"PiggyBankBtn"}, 0, 1.2);
  }
  if (name == "dailybonus") {
    // Day 8 of the calendar with two tiles collected: the second cycle's
    // grown gifts, two stamps, today's tile and the locked ones.
    world.prefs().setString(rewards::kBonusStartDate,
                            rewards::bonusDateText(io::Clock::instance().now().addDays(-8)));
    world.prefs().setInt(rewards::kDailyBonusIndex, 2);
    script.step = tapInTurn({"DailyBonusBtn"}, 0, 1.6);
  }
  if (name == "profile") script.step = tapInTurn({"Avatar"}, 0, 1.0);
  // Four stars chosen, the thank-you not sent yet.
  if (name == "rating") script.step = tapInTurn({"Avatar", "RateUsBtn", "Star4"}, 0.4, 0.8);
  // The Rewards tab: the current league's section opens itself after 1 s.
  if (name == "rewards-levels") script.step = tapInTurn({"Rewards"}, 0, 2.2);
  if (name == "rewards-leagues") script.step = tapInTurn({"Rewards", "LeaguesTab"}, 0.8, 1.0);
  if (name == "wheel") script.step = tapInTurn({"Wheel0", "SpinBtn"}, 0.6, 2.2);
  if (name == "friends") script.step = tapInTurn({"VsFriend"}, 0, 1.0);
  if (name == "friends-room") {
    // The host's waiting room without a service: the room as it looks the
    // moment it exists, its three places still searching.
    auto tap = tapInTurn({"VsFriend"}, 0, 1.0);
    auto openedAt = std::make_shared<double>(-1);
    script.step = [tap, openedAt](engine::Engine& e) mutable {
      if (*openedAt < 0) {
        if (!tap(e)) return false;
        FriendsModeManager* friends = FriendsModeManager::Instance();
        if (!friends) return true;
        *openedAt = e.clock().time();
        friends->isCreator = true;
        friends->roomCreateSuccessfully("482913");
        friends->joinRoomSuccess();
      }
      return e.clock().time() >= *openedAt + 1.0;
    };
  }
  if (name == "online-game" || name == "online-result") {
    // A match of three as the room hands it over: the slots filled as their
    // announcements would, the puzzle of the map's first level, then the
    // game screen opened the way the puzzle's arrival opens it. The result
    // target lets an opponent win after two progress messages.
    const bool result = name == "online-result";
    auto stage = std::make_shared<int>(0);
    auto at = std::make_shared<double>(0);
    script.step = [stage, at, result](engine::Engine& e) {
      DataController* data = DataController::Instance();
      RealtimeManager* realtime = RealtimeManager::Instance();
      BackendPort* backend = BackendPort::instance();
      if (!data || !realtime || !backend || backend->gameJson().levels_info.empty()) return true;
      const double t = e.clock().time();
      if (*stage == 0) {
        realtime->myRealtimeViewId = 2001;
        realtime->players[0] = {1001, false, true, false, "Ann", 2, 0, 0};
        realtime->players[1] = {2001, true, false, false, data->userName, data->currentPhoto, 0, 0};
        realtime->players[2] = {3001, false, false, false, "Bo", 5, 0, 0};
        data->questionBank = backend->gameJson().levels_info.front();
        data->gamemode = GameMode::Online;
        data->gametype = GameType::Verbora;
        data->onLevelSelected();
        *stage = 1;
        *at = t;
        return false;
      }
      if (*stage == 1 && t >= *at + 3.0) {
        ActionsContainer::onPlayerProgressReceived.raise(PlayerGameProgress{1001, 2, false});
        ActionsContainer::onPlayerProgressReceived.raise(PlayerGameProgress{2001, 1, false});
        *stage = 2;
        *at = t;
        if (result) ActionsContainer::onGameFinishReceived.raise(PlayerGameProgress{1001, 0, true});
        return false;
      }
      return *stage == 2 && t >= *at + (result ? 3.0 : 0.5);
    };
  }
  if (name == "leaguefinish") {
    // The level-complete card of a league's last level: the league-finish
    // panel opens over it as the rank check would open it, its stars
    // playing, the prize not yet taken.
    auto openedAt = std::make_shared<double>(-1);
    script.step = [openedAt](engine::Engine& e) {
      if (*openedAt < 0) {
        LeagueFinish* finish = LeagueFinish::Instance();
        GameActivityManager* screen = GameActivityManager::Instance();
        if (!finish || !screen) return true;
        finish->onLeagueFinishSetupData(3);
        screen->showLeagueComplete(true);
        *openedAt = e.clock().time();
      }
      return e.clock().time() >= *openedAt + 1.2;
    };
  }
  if (name == "wheel-landed") script.step = tapInTurn({"Wheel0", "SpinBtn"}, 0.6, 6.5);
  return true;
}

bool isTargetReady(engine::Engine& engine, std::string* failure) {
  auto* script = engine.canvas().getComponentInChildren<TargetScript>(true);
  if (!script) return true;
  if (failure) *failure = script->failure();
  return script->isReady();
}

}  // namespace verbora::review
