#include "app/review/Targets.h"

#include "app/review/BoardScene.h"
#include "app/review/StandInServer.h"
#include "app/scenes/SceneRegistry.h"
#include "app/review/ScriptedPlayer.h"
#include "app/scenes/StartupScene.h"
#include "app/review/ThemeSheet.h"
#include "app/theme/ArtKit.h"
#include "backend/WebTransport.h"
#include "core/Scenes.h"
#include "core/SettingsKeys.h"
#include "core/SplashScreen.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/io/DataFolder.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Prefs.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameManager.h"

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
    if (player) {
      player->tick();
      m_ready = player->isFinished();
      m_failure = player->failure();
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
  for (std::size_t i = 1; i < cells.size(); ++i) engine.pointer().moveTo(finger.cellPoint(cells[i]));
  if (release) engine.pointer().release();
}

// A script that runs `action` once at `at` seconds and is ready at `ready`.
std::function<bool(engine::Engine&)> once(double at, double ready, std::function<void(engine::Engine&)> action) {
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

}  // namespace

TargetWorld::TargetWorld(const AppServices& base) : m_services(base) {
  m_root = std::filesystem::temp_directory_path() / ("verbora-target-" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
  std::filesystem::create_directories(m_root, ec);
  m_prefs = std::make_unique<io::Prefs>(m_root / "prefs.sqlite");
  m_folder = std::make_unique<io::DataFolder>(m_root);
  m_backend = std::make_unique<StandInServer>(fixtureLevel(), 20);
  WebTransport::setInstance(m_backend.get());
  // The fake account is on map level 4: the levels before it were won.
  for (int level = 1; level <= 3; ++level) m_prefs->setInt(SettingsKeys::levelStarKey(level), level == 2 ? 2 : 3);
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

void TargetWorld::silenceBackend() {
  if (!m_silent) m_silent = std::make_unique<SilentTransport>();
  WebTransport::setInstance(m_silent.get());
}

const std::vector<std::string>& targetNames() {
  static const std::vector<std::string> kNames{"board", "board-trace", "board-lens", "board-found", "theme", "splash",
                                               "home",  "ranking",     "game",       "levelcomplete"};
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
    } else if (name != "board") {
      return false;
    }
    buildBoardScene(engine, services);
    addScript(engine).step = std::move(step);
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
  if (name == "home") goal = ScriptedPlayer::Goal::Home;
  else if (name == "ranking") goal = ScriptedPlayer::Goal::Ranking;
  else if (name == "game") goal = ScriptedPlayer::Goal::Board;
  else if (name == "levelcomplete") goal = ScriptedPlayer::Goal::LevelComplete;
  else return false;
  scenes::registerGameScenes(engine, services);
  engine.scenes().loadScene(Scenes::kStartupIndex);
  addScript(engine).player = std::make_unique<ScriptedPlayer>(engine, world.prefs(), goal);
  return true;
}

bool isTargetReady(engine::Engine& engine, std::string* failure) {
  auto* script = engine.canvas().getComponentInChildren<TargetScript>(true);
  if (!script) return true;
  if (failure) *failure = script->failure();
  return script->isReady();
}

}  // namespace verbora::review
