#pragma once
// The event hub: the class-wide events through which screens and services
// talk without holding each other. A screen subscribes when it is shown (or
// once before its first frame) and keeps the Subscription as a member that it
// resets when hidden; a raiser calls e.g. `ActionsContainer::onUpdateCoin.raise()`.
// Handlers run synchronously, in subscription order, on the raiser's stack;
// an event without subscribers does nothing.
//
// The events are constant-initialised inline statics (no constructor runs at
// start-up) and live for the whole process. Main thread only.

#include "core/PlayerGameProgress.h"
#include "engine/core/Event.h"

#include <string>

namespace verbora {

struct ActionsContainer {
  template <class... Args>
  using Event = engine::Event<Args...>;

  // Start-up and backend data.
  static inline Event<std::string> OnRemoteConfigInitialized;  // the backend base address
  static inline Event<> OnLeaderboardInitialized;
  static inline Event<> onGameDataReceived;
  static inline Event<> OnTemplateDataReceived;
  static inline Event<> OnReadyToJumpHome;
  static inline Event<> onStartTutorial;
  static inline Event<> onStopTutorial;

  // Game state shown on many screens.
  static inline Event<> onUpdateCoin;
  static inline Event<> onUpdatePowers;
  static inline Event<> onUpdateProfile;
  static inline Event<> onGameReadyToPlay;
  static inline Event<> onLevelComplete;
  static inline Event<int> onLeagueComplete;  // the number of the league just finished

  // Online rooms and matches.
  static inline Event<> onLobbyListUpdate;
  static inline Event<int> onNoOfRemainsPlayer;    // players still in the room
  static inline Event<std::string> onRoomCreated;  // the room's name, its room code
  static inline Event<> onJoinRoomSuccess;
  static inline Event<std::string> onJoinRoomFailed;  // the service's failure message
  static inline Event<> onStartSearch;
  static inline Event<int> onNewPlayerJoin;  // player id
  static inline Event<int> onPlayerLeft;     // player id
  static inline Event<> onReadyToStartGame;
  static inline Event<int> onSendUpdateMyProgress;  // words found so far
  static inline Event<PlayerGameProgress> onPlayerProgressReceived;
  static inline Event<> onSendGameFinish;
  static inline Event<PlayerGameProgress> onGameFinishReceived;
  static inline Event<> onSendPlayAgainAction;
  static inline Event<> onReplayNewGame;

  // Local notifications.
  static inline Event<bool> onScheduleDailyNotification;
  static inline Event<std::string, std::string, bool> onShowLocalNotification;
  static inline Event<> onCancelScheduleNotification;
};

}  // namespace verbora
