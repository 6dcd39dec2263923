/*
 * Plays the game through pointer events as a state machine: tick() checks the stage's time limit,
 * looks at the live scene and acts when the stage is ready. A levels goal loops from Settling
 * through OpeningLevel, Playing, Finishing and Returning back to Settling, while event goals
 * branch off to the Events tab and rejoin at OpeningLevel if they need a board. m_bonus, set
 * before the level is tapped, selects the crossword or the word-search path in the later stages.
 * The run ends in Done or with the first failure text, and both make isFinished() true.
 */
#include "app/review/ScriptedPlayer.h"

#include "app/review/FingerTap.h"
#include "core/BackendPort.h"
#include "core/DataController.h"
#include "core/Scenes.h"
#include "core/SettingsKeys.h"
#include "crossword/GameController.h"
#include "crossword/LetterWheel.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/io/WebClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "events/DailyChallenge.h"
#include "events/EventComplete.h"
#include "events/EventGrid.h"
#include "home/HomePanel.h"
#include "home/Level.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/LevelComplete.h"

#include <algorithm>

namespace verbora::review {
namespace {

// The map's carousel and the board's entry motion settle within this time;
// acting earlier would tap a node still sliding into place.
constexpr double kSettleSeconds = 0.8;
// Frames between two traced answers, as a player lifts the finger and looks.
constexpr int kFramesBetweenAnswers = 20;
// Seconds on the game scene after which a bonus level without an open
// crossword counts as one that cannot be played.
constexpr double kCrosswordOpenSeconds = 5.0;

// Only a to z change, so 'b' gives 'B', while digits and the bytes of non-ASCII letters pass
// through whatever the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Climbs from the node that was hit to the root, putting each parent's name in front, so a button
// in a panel reads like "Root/Panel/Button".
std::string ScriptedPlayer::pathAt(engine::Vec2 point) const {
  std::string path;
  for (engine::Node* node = m_engine.pointer().hitTest(point); node; node = node->parent()) {
    path = path.empty() ? node->name() : node->name() + "/" + path;
  }
  return path.empty() ? "nothing" : path;
}

ScriptedPlayer::ScriptedPlayer(engine::Engine& engine, io::Prefs& prefs, Goal goal, int levels)
    : m_engine(engine), m_prefs(prefs), m_goal(goal), m_levels(levels) {
  // The engine clock may be well past zero here, so the first stage's time limit has to count from
  // now.
  m_stageStart = engine.clock().time();
}

ScriptedPlayer::~ScriptedPlayer() = default;

// m_stageStart serves both the settling waits and the watchdog, so entering a stage restarts both,
// even when it is the same stage again.
void ScriptedPlayer::enter(Stage stage) {
  m_stage = stage;
  m_stageStart = m_engine.clock().time();
}

// Keeps the first reason only. The stage is left as it is and the caller runs on; the text alone
// makes isFinished() true and stops later ticks.
void ScriptedPlayer::fail(const std::string& why) {
  if (m_failure.empty()) m_failure = why;
}

// Requires the current level's node to be on the map, because openLevel() uses that node without a
// null test.
bool ScriptedPlayer::isOnHome() const {
  DataController* data = DataController::Instance();
  HomePanel* home = HomePanel::Instance();
  return data && home && m_engine.scenes().activeSceneIndex() == Scenes::kHomeIndex &&
         !m_engine.scenes().pendingScene() && !home->isReturnAnimating() &&
         home->levelNode(data->currentLeagueLevel) != nullptr;
}

// Level numbers start at 1, so with 50 entries in levels_info level 50 is still playable and 51 is
// past the end. An empty list means the content is not known yet and gives false, as otherwise
// level 1 would already count as past it.
bool ScriptedPlayer::isPastContentEnd() const {
  DataController* data = DataController::Instance();
  HomePanel* home = HomePanel::Instance();
  BackendPort* backend = BackendPort::instance();
  if (!data || !home || !backend || backend->gameJson().levels_info.empty()) return false;
  return m_engine.scenes().activeSceneIndex() == Scenes::kHomeIndex &&
         !m_engine.scenes().pendingScene() && !home->isReturnAnimating() &&
         data->currentLeagueLevel > static_cast<int>(backend->gameJson().levels_info.size());
}

bool ScriptedPlayer::isOnBoard() const {
  GameManager* board = GameManager::Instance();
  return board && m_engine.scenes().activeSceneIndex() == Scenes::kGameIndex &&
         !m_engine.scenes().pendingScene() && board->hintRowCount() > 0 && GameManager::AlldataGet;
}

bool ScriptedPlayer::isOnCrossword() const {
  using Tessarel::GameController;
  GameController* controller = GameController::Instance();
  if (!controller || m_engine.scenes().activeSceneIndex() != Scenes::kGameIndex ||
      m_engine.scenes().pendingScene()) {
    return false;
  }
  Tessarel::LetterWheel* wheel = controller->letterWheel.get();
  if (!controller->CurrentActiveLevel() || !wheel || wheel->letterUIs().empty()) return false;
  // The "Bonus Level" intro covers the wheel for a moment; a finger waits
  // until the letters can be touched.
  engine::Node* letter = wheel->letterUIs().front().view.get();
  engine::Node* hit = letter ? m_engine.pointer().hitTest(letter->worldCenter()) : nullptr;
  return hit && hit->isChildOf(wheel->node());
}

// Tracing "CAT" takes three calls: press on C, move to A, then move to T and release. The next 20
// calls only count the pause down. False means either that no answer is left or that a letter was
// missing, and the caller tells them apart by m_failure.
bool ScriptedPlayer::crosswordStep() {
  using Tessarel::GameController;
  GameController* controller = GameController::Instance();
  Tessarel::LetterWheel* wheel = controller ? controller->letterWheel.get() : nullptr;
  Tessarel::ActiveLevel* level = controller ? controller->CurrentActiveLevel() : nullptr;
  if (!wheel || !level || controller->isLevelComplete()) return false;
  if (m_pauseFrames > 0) {
    --m_pauseFrames;
    return true;
  }
  // Found words are skipped only between answers, so a trace already under way is not switched to
  // another word.
  if (m_letter == 0) {
    // Answers a crossing word completed on its own are not traced again.
    while (m_answer < m_answers.size() && level->levelSaveData.isFound(m_answers[m_answer]))
      ++m_answer;
    if (m_answer >= m_answers.size()) return false;
  }
  const std::string& word = m_answers[m_answer];
  const char wanted = upper(word[m_letter]);
  const std::vector<Tessarel::LetterUI>& letters = wheel->letterUIs();
  for (std::size_t i = 0; i < letters.size(); ++i) {
    ui::Label* text = letters[i].letterText.get();
    engine::Node* view = letters[i].view.get();
    if (!text || !view || text->text().size() != 1 || upper(text->text()[0]) != wanted) continue;
    // Letters are marked by wheel index, not by character, so repeats work: for "NOON" on a wheel
    // N, O, O, N the finger takes indices 0, 1, 2 and 3.
    if (std::find(m_usedLetters.begin(), m_usedLetters.end(), i) != m_usedLetters.end()) continue;
    if (m_letter == 0) {
      m_engine.pointer().pressAt(view->worldCenter());
    } else {
      m_engine.pointer().moveTo(view->worldCenter());
    }
    m_usedLetters.push_back(i);
    ++m_letter;
    if (m_letter == word.size()) {
      m_engine.pointer().release();
      m_letter = 0;
      m_usedLetters.clear();
      ++m_answer;
      m_pauseFrames = kFramesBetweenAnswers;
    }
    return true;
  }
  fail("the wheel of level " + std::to_string(m_level) + " has no free letter " +
       std::string(1, wanted) + " for " + word);
  return false;
}

// Runs on each tick of Settling once the wait is over, until the level is tapped. Returning early
// keeps the stage, so the next tick tries again with the map as it is then.
void ScriptedPlayer::openLevel() {
  DataController* data = DataController::Instance();
  Level* node = HomePanel::Instance()->levelNode(data->currentLeagueLevel);
  // Recorded before the tap because later stages need both: Returning waits until the current
  // level differs from m_level, and m_bonus picks the kind of play.
  m_level = data->currentLeagueLevel;
  m_bonus = node->isBonusLevel;
  // The node becomes tappable once the map's unlock motion has run; the
  // stage's watchdog ends a wait that never ends.
  if (!node->isTappable()) return;
  // A popup over the map (the rating prompt, a reward) is closed the way a
  // player would, with its close button, before the level is tapped.
  engine::Vec2 point = node->node().worldCenter();
  engine::Node* hit = m_engine.pointer().hitTest(point);
  if (!hit || !hit->isChildOf(node->node())) {
    // Searches below the hit node, then below each of its parents, so the closest active CloseBtn
    // wins. If there is none, the level's position is clicked anyway, and the watchdog of the next
    // stage reports what lies there.
    for (engine::Node* n = hit; n; n = n->parent()) {
      if (engine::Node* close = n->findChild("CloseBtn"); close && close->activeInHierarchy()) {
        m_engine.pointer().clickAt(close->worldCenter());
        return;
      }
    }
  }
  // By position: the map's node names are bare numbers, which other
  // screens' nodes may share.
  m_tapPoint = point;
  m_engine.pointer().clickAt(m_tapPoint);
  enter(Stage::OpeningLevel);
}

void ScriptedPlayer::report(bool skipped) {
  LevelReport line;
  line.level = m_level;
  line.skipped = skipped;
  line.bonus = m_bonus;
  if (DataController* data = DataController::Instance()) {
    // Wrong attempts are kept in two places: the crossword's in the settings, the word search's in
    // DataController.
    line.wrongAttempts =
        m_bonus ? m_prefs.getInt(Tessarel::GameController::kIsWrongWordKey, 0) : data->WrongWord;
    line.coinsAfter = data->totalCoin;
  }
  line.words = skipped ? 0 : static_cast<int>(m_bonus ? m_answers.size() : m_playing.words.size());
  line.stars = skipped || m_bonus ? 0 : m_prefs.getInt(SettingsKeys::levelStarKey(m_level), 0);
  // Stored before the callback runs, so a listener that reads reports() finds this level already
  // in it.
  m_reports.push_back(line);
  if (onLevel) onLevel(line);
}

void ScriptedPlayer::tick() {
  if (isFinished()) return;
  double elapsed = m_engine.clock().time() - m_stageStart;
  if (elapsed > kStageTimeout) {
    // Indexed by Stage and in its order. Done needs no name, since a finished script has returned
    // above.
    static const char* const kStageNames[] = {
        "reaching Home",        "settling on Home",   "opening the ranking",
        "opening level",        "playing level",      "finishing level",
        "returning to the map", "opening the events", "starting the event"};
    std::string what = kStageNames[static_cast<int>(m_stage)];
    // The comparison relies on the enum order: stages from OpeningLevel on add the level number,
    // as in "stuck playing level 7". Events use level 0, so no number is added.
    if (m_level > 0 && m_stage >= Stage::OpeningLevel) what += " " + std::to_string(m_level);
    std::string why = "stuck " + what + " for " + std::to_string(static_cast<int>(kStageTimeout)) +
                      " s (scene " + std::to_string(m_engine.scenes().activeSceneIndex());
    if (m_stage == Stage::OpeningLevel) why += ", the tap landed on " + pathAt(m_tapPoint);
    fail(why + ")");
    return;
  }
  switch (m_stage) {
    case Stage::StartingUp:
      if (isOnHome()) enter(Stage::Settling);
      break;
    case Stage::Settling:
      if (elapsed < kSettleSeconds) break;
      if (m_goal == Goal::Home) {
        enter(Stage::Done);
      } else if (isEventGoal()) {
        // The stage still changes after a failed click, but the failure text stops the script
        // before the next tick acts on it.
        if (!m_engine.pointer().clickOn("Events")) fail("the events tab cannot be tapped");
        enter(Stage::OpeningEvents);
      } else if (m_goal == Goal::Ranking) {
        if (!m_engine.pointer().clickOn("Ranking")) fail("the ranking tab cannot be tapped");
        enter(Stage::OpeningRanking);
      } else {
        openLevel();
      }
      break;
    case Stage::OpeningRanking:
      // Also the last wait for the Events and Daily goals, which enter this stage just to let
      // their view settle.
      if (elapsed >= kSettleSeconds) enter(Stage::Done);
      break;
    case Stage::OpeningLevel:
      if (m_bonus) {
        if (!isOnCrossword()) {
          Tessarel::GameController* controller = Tessarel::GameController::Instance();
          const bool opened = controller && controller->CurrentActiveLevel();
          // Frames run on a virtual clock, far faster than the network on a
          // loaded machine: a crossword still downloading is not a failure.
          if (!opened && m_engine.scenes().activeSceneIndex() == Scenes::kGameIndex &&
              elapsed > kCrosswordOpenSeconds && io::WebClient::instance().activeCount() == 0) {
            // A skip is not a failure: the script ends in Done with an empty failure() and a
            // report marked skipped.
            report(true);
            enter(Stage::Done);
          }
          break;
        }
        // The time counts from the tap that opened the level, not from the letters' appearance, so
        // loading time uses up part or all of this wait.
        if (elapsed < kSettleSeconds) break;
        m_answers.clear();
        for (const Tessarel::WordData& word :
             Tessarel::GameController::Instance()->CurrentActiveLevel()->levelData->Words()) {
          m_answers.push_back(word.Word);
        }
        // A levels goal can meet several crosswords, so the tracing state of the previous one must
        // be cleared.
        m_answer = m_letter = 0;
        m_usedLetters.clear();
        m_pauseFrames = 0;
        enter(Stage::Playing);
        break;
      }
      if (!isOnBoard()) break;
      if (elapsed < kSettleSeconds) break;
      if (m_goal == Goal::Board || m_goal == Goal::EventBoard) {
        enter(Stage::Done);
        break;
      }
      // Kept in a member because report() counts its words after the board has been solved.
      m_playing = DataController::Instance()->questionBank;
      m_autoplayer = std::make_unique<Autoplayer>(m_engine, *GameManager::Instance(), m_playing);
      enter(Stage::Playing);
      break;
    case Stage::Playing:
      if (m_bonus) {
        if (!isOnCrossword()) {
          fail("the crossword of level " + std::to_string(m_level) + " went away during play");
        } else if (!crosswordStep() && m_failure.empty()) {
          // False without a failure text means that the answers are all found or the controller
          // already calls the level complete.
          enter(Stage::Finishing);
        }
        break;
      }
      // The board may be gone (a scene load); the Autoplayer must not touch it then.
      if (!isOnBoard()) {
        fail("the board of level " + std::to_string(m_level) + " went away during play");
        break;
      }
      if (!m_autoplayer->step()) {
        m_autoplayer.reset();
        enter(Stage::Finishing);
      }
      break;
    case Stage::Finishing: {
      if (isEventGoal()) {
        EventComplete* panel = EventComplete::Instance();
        // The outcome is judged only once the panel's home button accepts taps; before that, a win
        // object that is not active yet could pass for a loss.
        if (!panel || !panel->isShown() || !panel->homeBtn || !panel->homeBtn->interactable())
          break;
        if (!panel->winObj || !panel->winObj->activeSelf()) {
          fail("the timed level was lost");
          break;
        }
        m_eventOutcome = "won";
        report(false);
        enter(Stage::Done);
        break;
      }
      LevelComplete* result = LevelComplete::Instance();
      if (!result || !result->nextButton || !result->nextButton->interactable()) break;
      report(false);
      if (m_goal == Goal::LevelComplete) {
        enter(Stage::Done);
      } else {
        // A negative time lets the first tap in Returning go out without the one-second gap.
        m_lastTap = -1;
        enter(Stage::Returning);
      }
      break;
    }
    case Stage::Returning:
      // On the level-complete panel: Next, or first the league-finish
      // panel's Claim at a league's end. Whichever the finger can reach is
      // tapped, once a second until the map opens.
      if (m_engine.scenes().activeSceneIndex() == Scenes::kGameIndex &&
          !m_engine.scenes().pendingScene() &&
          (m_lastTap < 0 || m_engine.clock().time() - m_lastTap >= 1.0)) {
        // The loop stops after one successful tap, which keeps to one pointer action per tick and
        // gives Claim precedence over Next.
        for (const char* name : {"ClaimBtn", "NextButton"}) {
          if (tapIfReachable(m_engine, name)) {
            m_lastTap = m_engine.clock().time();
            break;
          }
        }
      }
      // Must come before the isOnHome() test below, which needs a node for the current level. Past
      // the last level there is none, and the script would wait here until its time ran out.
      if (isPastContentEnd()) {
        // The last level of the content was won: the map shows the whole
        // tournament finished and has no node to open, so the run ends here.
        m_contentEnd = true;
        enter(Stage::Done);
        break;
      }
      // The map may open before the win has advanced it; going on while the number is still
      // m_level would play the same level again.
      if (!isOnHome() || DataController::Instance()->currentLeagueLevel == m_level) break;
      // With m_levels at 3, the first two reports lead back to Settling and the third ends the
      // run.
      if (static_cast<int>(m_reports.size()) >= m_levels) {
        enter(Stage::Done);
      } else {
        enter(Stage::Settling);
      }
      break;
    case Stage::OpeningEvents:
      if (elapsed < kSettleSeconds) break;
      if (playsDaily() && !m_engine.pointer().clickOn("DailyTab")) {
        fail("the daily challenge view cannot be opened");
        break;
      }
      if (m_goal == Goal::Events || m_goal == Goal::Daily) {
        enter(Stage::OpeningRanking);  // settles, then done
        break;
      }
      enter(Stage::StartingEvent);
      break;
    case Stage::StartingEvent:
      if (elapsed < kSettleSeconds) break;
      // StartBtn is tried first. If it cannot be reached, a card's play button is tapped and the
      // stage stays the same, so the next tick looks for StartBtn again.
      if (tapIfReachable(m_engine, "StartBtn")) {
        // An event has no map level number. m_bonus is still false because event goals do not go
        // through openLevel(), so the word-search path follows.
        m_level = 0;
        enter(Stage::OpeningLevel);
      } else if (!tapEventPlay()) {
        auto* challenge = DailyChallenge::Instance();
        // A challenge already won today ends as an outcome, without a report or a failure.
        if (playsDaily() && challenge && challenge->isWonToday()) {
          m_eventOutcome = "already won today";
          enter(Stage::Done);
        } else {
          fail(playsDaily()  ? "today's challenge cannot be played"
               : eventId > 0 ? "event " + std::to_string(eventId) +
                                   " is not running (upcoming, over or already won)"
                             : "no event can be played");
        }
      }
      break;
    case Stage::Done:
      break;
  }
}

bool ScriptedPlayer::tapEventPlay() {
  std::vector<engine::Node*> cards;
  if (playsDaily()) {
    // The lookup may give null, which the loop below skips, so a missing challenge card simply
    // means nothing was tapped.
    cards.push_back(m_engine.findNode("DailyChallengeCard"));
  } else if (engine::Node* list = m_engine.findNode("EventParent")) {
    for (std::size_t i = 0; i < list->childCount(); ++i) cards.push_back(&list->child(i));
  }
  for (engine::Node* card : cards) {
    if (!card) continue;
    // With eventId at 0 no card is filtered out. Otherwise a card whose grid has another id is
    // passed over, while one without an EventGrid, which has no id to compare, stays in.
    if (auto* grid = card->getComponent<EventGrid>(); grid && eventId > 0 && grid->id != eventId)
      continue;
    engine::Node* play = card->findChild("PlayBtn");
    auto* button = play ? play->getComponent<ui::Button>() : nullptr;
    if (!button || !button->interactable()) continue;
    // The same reach test as in tapIfReachable(), made on the node itself because several cards
    // can hold a PlayBtn and a search by name could not tell them apart.
    engine::Node* hit = m_engine.pointer().hitTest(play->worldCenter());
    if (!hit || !hit->isChildOf(*play)) continue;
    m_engine.pointer().clickAt(play->worldCenter());
    return true;
  }
  return false;
}

}  // namespace verbora::review
