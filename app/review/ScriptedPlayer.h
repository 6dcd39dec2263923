#pragma once
// ScriptedPlayer: a player made of pointer events. Ticked once per frame on
// a headless (or windowed) game whose scenes were registered by
// registerGameScenes and whose scene 0 was loaded, it waits for the start-up
// chain to reach Home, taps the map's current level, solves the board with
// the wordsearch Autoplayer (one pointer action per frame), waits for the
// level-complete panel to free its buttons, taps Next and waits until the map
// has advanced — level after level. It reads the game only to know when to
// act and what to report; it never changes the game's state itself.
//
// A goal says where it stops: on Home, on the ranking tab, on a ready board,
// on the level-complete panel, or after a number of levels. Each stage has a
// watchdog on the engine's clock, so a game that stops moving ends the
// script with a reason instead of hanging. Bonus (crossword) levels are
// played on the letter wheel like a tester with the answer sheet: the
// answers come from the level file the controller opened, and each is
// traced letter by letter with the pointer (press, one move per letter,
// release). A bonus level whose crossword cannot be opened is reported as
// skipped and the script stops there, since the map cannot move past it.
// A levels goal that asks for more levels than the content has stops, done,
// once the last level is won (reachedContentEnd).
//
// The engine must outlive the player. Main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbora::engine {
class Engine;
}
namespace verbora::io {
class Prefs;
}

namespace verbora {
class Autoplayer;
}

namespace verbora::review {

struct LevelReport {
  int level = 0;
  int words = 0;
  int wrongAttempts = 0;
  int stars = 0;
  int coinsAfter = 0;
  bool bonus = false;    // a bonus (crossword) level
  bool skipped = false;  // a bonus level whose crossword could not be opened
};

class ScriptedPlayer {
 public:
  // Event goals go through the Events tab: the list, the daily-challenge
  // view, the board of the first playable event (or today's challenge), and
  // its result panel once won.
  enum class Goal {
    Home,
    Ranking,
    Board,
    LevelComplete,
    Levels,
    Events,
    Daily,
    EventBoard,
    EventResult,
    DailyResult
  };
  // Seconds (engine clock) a stage may take before the script gives up.
  static constexpr double kStageTimeout = 90.0;

  // Stars are read from `prefs`, the settings the scenes were built with,
  // which must outlive this. `levels` counts only for Goal::Levels.
  ScriptedPlayer(engine::Engine& engine, io::Prefs& prefs, Goal goal, int levels = 1);
  ~ScriptedPlayer();

  // Looks at the game and performs at most one pointer action.
  void tick();
  // True once the goal is reached or the script gave up.
  bool isFinished() const { return m_stage == Stage::Done || !m_failure.empty(); }
  // Why the script gave up; empty while it runs and when it reached its goal.
  const std::string& failure() const { return m_failure; }
  // The levels finished (or skipped) so far, in order.
  const std::vector<LevelReport>& reports() const { return m_reports; }
  // Called with each report as it is made.
  std::function<void(const LevelReport&)> onLevel;
  // The event an event goal plays (its event_id); 0 plays the first card
  // that can be played.
  int eventId = 0;
  // How an event goal ended: "won", "already won today" (the challenge
  // card is locked), or empty while it runs and for other goals.
  const std::string& eventOutcome() const { return m_eventOutcome; }
  // True when a levels goal stopped because the last level of the content
  // was won: the map has no level left to open.
  bool reachedContentEnd() const { return m_contentEnd; }

 private:
  enum class Stage {
    StartingUp,
    Settling,
    OpeningRanking,
    OpeningLevel,
    Playing,
    Finishing,
    Returning,
    OpeningEvents,
    StartingEvent,
    Done
  };
  bool isEventGoal() const { return m_goal >= Goal::Events; }
  bool playsDaily() const { return m_goal == Goal::Daily || m_goal == Goal::DailyResult; }
  // Taps the play button of the first playable event card or of the
  // challenge card; true if it tapped.
  bool tapEventPlay();
  void enter(Stage stage);
  void fail(const std::string& why);
  bool isOnHome() const;
  // On Home after the last level of the content was won.
  bool isPastContentEnd() const;
  bool isOnBoard() const;
  // The crossword of a bonus level is open with its letters on the wheel.
  bool isOnCrossword() const;
  // One pointer action on the crossword; false once every answer is found.
  bool crosswordStep();
  void openLevel();
  void report(bool skipped);
  // The node path a tap at `point` reaches, for failure texts.
  std::string pathAt(engine::Vec2 point) const;

  engine::Engine& m_engine;
  io::Prefs& m_prefs;
  Goal m_goal;
  int m_levels;
  Stage m_stage = Stage::StartingUp;
  double m_stageStart = 0;
  int m_level = 0;  // the map level being played
  engine::Vec2 m_tapPoint;
  double m_lastTap = -1;  // clock time of the last tap on the level-complete screen
  LevelData m_playing;
  std::unique_ptr<Autoplayer> m_autoplayer;
  bool m_bonus = false;                    // the level being played is a crossword
  std::vector<std::string> m_answers;      // its words, from the level file
  std::size_t m_answer = 0;                // the answer being traced
  std::size_t m_letter = 0;                // letters of it traced so far
  std::vector<std::size_t> m_usedLetters;  // wheel letters in the selection
  int m_pauseFrames = 0;                   // frames to wait after a release
  std::vector<LevelReport> m_reports;
  std::string m_failure;
  std::string m_eventOutcome;
  bool m_contentEnd = false;
};

}  // namespace verbora::review
