#pragma once
// MatchDevice: one device of a scripted online match, ticked once per frame
// on a headless game whose scene 0 was loaded. It reaches Home with the
// scripted player, then taps its way through the Vs Friend tab as a player
// would (pointer events on the tab, Create Room or Join Room, the code
// field, Join, Play Now): the host creates a room and announces its code
// (onRoomCode), waits for `players` players and taps Play Now; a joiner
// types the code it was given. On the
// board it races with the wordsearch Autoplayer, one pointer action every
// `framesPerAction` frames, and once the result panel shows, it reports the
// room's result as this device saw it: the winner and the ranked rows.
//
// Each stage has a watchdog on the wall clock, so a match that stops
// moving ends with a reason. The engine must outlive it. Main thread only.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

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

class ScriptedPlayer;

class MatchDevice {
 public:
  static constexpr double kStageSeconds = 90.0;

  // A host when `code` is empty.
  MatchDevice(engine::Engine& engine, io::Prefs& prefs, int players, std::string code,
              int framesPerAction);
  ~MatchDevice();

  std::function<void(const std::string& code)> onRoomCode;
  // The name this device plays under in the room (the account's when empty).
  std::string name;
  void tick();
  bool isFinished() const { return m_done || !m_failure.empty(); }
  const std::string& failure() const { return m_failure; }
  // "winner NAME; ranking NAME(words) NAME(words) ...", once finished.
  const std::string& result() const { return m_result; }
  // The stage reached: "home", "room", "waiting room", "board", "race" or
  // "result".
  const char* stageName() const;

 private:
  enum class Stage { Home, Room, Waiting, Board, Playing, Result };
  void enter(Stage stage);
  void fail(const std::string& why);
  bool onBoard() const;

  engine::Engine& m_engine;
  std::unique_ptr<ScriptedPlayer> m_home;
  std::unique_ptr<Autoplayer> m_autoplayer;
  int m_players;
  std::string m_code;
  int m_framesPerAction;
  int m_frame = 0;
  Stage m_stage = Stage::Home;
  double m_since = 0;
  std::chrono::steady_clock::time_point m_wallSince = std::chrono::steady_clock::now();
  bool m_asked = false;
  double m_lastTabTap = -10;
  bool m_done = false;
  std::string m_failure;
  std::string m_result;
};

}  // namespace verbora::review
