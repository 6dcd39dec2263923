/*
 * Plays one side of an online match as a state machine: tick() polls the game's singletons, taps
 * or types when the current stage is ready, and calls enter() to move on. The Home stage is handed
 * to a ScriptedPlayer and the race to an Autoplayer, which exists only from a ready board until it
 * has no more to do or the match is decided. The first failure or a shown result panel ends the
 * run, and tick() then does nothing.
 */
#include "app/review/MatchDevice.h"

#include "app/review/FingerTap.h"
#include "app/review/ScriptedPlayer.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "home/NavigationBar.h"
#include "online/FriendsModeManager.h"
#include "online/OnlineLevelComplete.h"
#include "online/RealtimeManager.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameManager.h"

namespace verbora::review {

// A framesPerAction below 1 becomes 1, because tick() divides by it and a zero there would be
// undefined.
MatchDevice::MatchDevice(engine::Engine& engine, io::Prefs& prefs, int players, std::string code,
                         int framesPerAction)
    : m_engine(engine),
      m_home(std::make_unique<ScriptedPlayer>(engine, prefs, ScriptedPlayer::Goal::Home)),
      m_players(players),
      m_code(std::move(code)),
      m_framesPerAction(framesPerAction < 1 ? 1 : framesPerAction) {}

MatchDevice::~MatchDevice() = default;

namespace {
// Indexed by the Stage value, so the order must match the enum.
constexpr const char* kStageNames[] = {"home", "room", "waiting room", "board", "race", "result"};
}

const char* MatchDevice::stageName() const { return kStageNames[static_cast<int>(m_stage)]; }

void MatchDevice::enter(Stage stage) {
  m_stage = stage;
  m_since = m_engine.clock().time();
  m_wallSince = std::chrono::steady_clock::now();
  // Cleared for the next stage: the host sets it once for Create Room and again for Play Now, and
  // a leftover true would block the second tap.
  m_asked = false;
}

void MatchDevice::fail(const std::string& why) {
  if (m_failure.empty()) m_failure = why;
}

bool MatchDevice::onBoard() const {
  GameManager* board = GameManager::Instance();
  return board && m_engine.scenes().activeSceneIndex() == Scenes::kGameIndex &&
         !m_engine.scenes().pendingScene() && board->hintRowCount() > 0 && GameManager::AlldataGet;
}

void MatchDevice::tick() {
  if (isFinished()) return;
  const double elapsed = m_engine.clock().time() - m_since;
  // Wall time: the frames of a headless run go faster than the network.
  if (m_stage != Stage::Home && std::chrono::steady_clock::now() - m_wallSince >
                                    std::chrono::duration<double>(kStageSeconds)) {
    GameManager* board = GameManager::Instance();
    fail(std::string("the ") + stageName() + " did not move on in time (scene " +
         std::to_string(m_engine.scenes().activeSceneIndex()) + ", board " +
         (board ? "built" : "none") + ", rows " +
         std::to_string(board ? board->hintRowCount() : 0) + ", data " +
         (GameManager::AlldataGet ? "in" : "not in") + ")");
    return;
  }
  FriendsModeManager* friends = FriendsModeManager::Instance();
  RealtimeManager* realtime = RealtimeManager::Instance();
  switch (m_stage) {
    case Stage::Home:
      // Home is exempt from the wall-clock limit above; the scripted player's own watchdog, on the
      // engine clock, ends a stuck start-up, and its reason is passed on.
      m_home->tick();
      if (!m_home->failure().empty())
        fail(m_home->failure());
      else if (m_home->isFinished())
        enter(Stage::Room);
      break;
    case Stage::Room:
      if (!friends || !realtime) {
        fail("no Vs Friend tab or realtime service");
        break;
      }
      if (!m_asked) {
        if (!name.empty()) realtime->nickname = name;
        // The tab first; its panel slides in, then its option is tapped.
        if (tapIfReachable(m_engine, m_code.empty() ? "CreateRoomBtn" : "JoinRoomBtn")) {
          m_asked = true;
        } else if (m_engine.clock().time() - m_lastTabTap > 1.0) {
          // The tab is tapped at most once a second, which gives the panel time to slide in. The
          // start value of -10 lets the first tap go out at once.
          m_lastTabTap = m_engine.clock().time();
          m_engine.pointer().clickOn(NavigationBar::kFriendsTab);
        }
        break;
      }
      if (m_code.empty()) {
        if (friends->isWaiting() && friends->roomcodeTxt && !friends->roomcodeTxt->text().empty()) {
          if (onRoomCode) onRoomCode(friends->roomcodeTxt->text());
          enter(Stage::Waiting);
        }
      } else if (friends->isJoinPanelShown() && friends->joinRoomCodeInput) {
        // Typed into the field as a player would: tap it, then the digits.
        ui::InputField& field = *friends->joinRoomCodeInput;
        if (field.text() != m_code) {
          m_engine.pointer().clickAt(field.node().worldCenter());
          m_engine.pointer().typeText(m_code);
          // Sets the code directly if typing did not leave exactly that text. Join waits for a
          // later tick, when the field is seen to match.
          if (field.text() != m_code) field.setText(m_code);
          break;
        }
        if (tapIfReachable(m_engine, "JoinWithCodeBtn")) enter(Stage::Waiting);
      }
      break;
    case Stage::Waiting: {
      // Tested before the null check below, since the online singletons may be gone once the game
      // scene is up. A joiner has nothing else to do in this stage.
      if (onBoard()) {
        enter(Stage::Board);
        break;
      }
      if (!friends || !realtime) break;  // the home scene is going: the game scene follows
      int announced = 0;
      // Both counts must reach m_players. With two players wanted and slot IDs 7 and 0, announced
      // is 1, so Play Now is held back even if the room already counts two.
      for (const auto& slot : realtime->players) announced += slot.playerID > 0;
      if (m_code.empty() && announced >= m_players &&
          realtime->getNumberOfPlayersCount() >= m_players && !m_asked) {
        m_asked = tapIfReachable(m_engine, "PlayNowBtn");
      }
      break;
    }
    case Stage::Board:
      if (!onBoard()) break;
      if (elapsed < 0.5) break;  // the board settles
      m_autoplayer = std::make_unique<Autoplayer>(m_engine, *GameManager::Instance(),
                                                  DataController::Instance()->questionBank);
      enter(Stage::Playing);
      break;
    case Stage::Playing: {
      OnlineLevelComplete* result = OnlineLevelComplete::Instance();
      // Looked at before the board, so a match decided by another player also stops the finger
      // with words still unfound.
      if (result && result->outcomeRecorded()) {
        m_autoplayer.reset();  // the match is decided: the finger stops
        enter(Stage::Result);
        break;
      }
      if (!onBoard()) break;
      // With m_framesPerAction at 3, the finger acts on frames 3, 6 and 9. When step() returns
      // false the Autoplayer is dropped, but the stage stays until the outcome is recorded.
      if (m_autoplayer && ++m_frame % m_framesPerAction == 0 && !m_autoplayer->step())
        m_autoplayer.reset();
      break;
    }
    case Stage::Result: {
      OnlineLevelComplete* result = OnlineLevelComplete::Instance();
      if (!result || !result->isShown()) break;
      const auto& rows = result->rows();
      // The first row is taken as the winner. Rows A with 5 and B with 3 give "winner A; ranking
      // A(5) B(3)"; no rows give "winner ?; ranking".
      m_result =
          "winner " + (rows.empty() ? std::string("?") : rows.front().playerName) + "; ranking";
      for (const auto& row : rows) {
        m_result += " " + row.playerName + "(" + std::to_string(row.noOfCompleteGrid) + ")";
      }
      m_done = true;
      break;
    }
  }
}

}  // namespace verbora::review
