#pragma once
// FriendsModeManager: the Vs Friend tab, where online matches are set up.
// The player creates a private room and gets its six-digit code to copy or
// share (NativeServices.OnShare), or enters a friend's code to join; while
// the room waits, the search cards fill as players arrive and a two-minute
// window runs: if the host has not started the match when it ends, everyone
// goes back, as after a minute or more in the background. The host starts
// with Play Now once a second player is present.
//
// The host's window is counted on its own engine clock; a joiner receives
// the seconds left with the host's announcement (RealtimeManager), so no
// device parses another's time of day.
//
// One per home scene; the first one created is Instance(). Scene-set
// handles; missing ones are skipped. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace verbora::ui {
class Image;
class InputField;
class Label;
}  // namespace verbora::ui

namespace verbora {

class SearchPlayer;

class FriendsModeManager : public engine::Component {
 public:
  static constexpr double kWaitMinutes = 2.0;
  static constexpr const char* kCopiedToast = "Room Code Copied to Clipboard.";
  static constexpr const char* kShareTitle = "Glyphmoor";
  static constexpr const char* kTimeoutToast = "The Host did not start the game.";
  static constexpr const char* kWrongCodeTitle = "Wrong room code";
  static constexpr const char* kEmptyCodeMessage = "Please check the room code you have entered.";

  // The first FriendsModeManager created, or null.
  static FriendsModeManager* Instance();

  bool isCreator = false;
  double waitMinitTime = kWaitMinutes;

  // ---- Scene-set -------------------------------------------------------------
  engine::NodeHandle mainOptions, searchRoomOptions, joinRoomOptions;
  engine::NodeHandle searchForRoomCreator, searchForRoomJoiner;
  engine::NodeHandle commonHeader, friendModeHeader;
  engine::NodeHandle plyBtn, infoTxt, leaveRoomConfirmObj;
  engine::ComponentHandle<ui::Label> roomcodeTxt, headerTitle, headerDescription;
  engine::ComponentHandle<ui::Label> totalWinsTxt, totalLossesTxt, myPlayerName;
  engine::ComponentHandle<ui::Image> progressBar, myProfileImg;
  engine::ComponentHandle<ui::InputField> joinRoomCodeInput;
  std::vector<engine::ComponentHandle<SearchPlayer>> otherPlayers;

  // ---- Operations ------------------------------------------------------------
  void onOptionSelected(int index);  // 0 create, 1 join
  void connectedToLobby();
  void onJoinRoomBtn();
  void roomCreateSuccessfully(const std::string& roomName);
  void joinRoomSuccess();
  void joinRoomFailed(const std::string& msg);
  void playerJoined(int playerID);
  void playerLeft(int id);
  void profileUpdate();
  void onPlayNowBtn();
  void onCopyRooomCodeBtn();
  // Hands the invitation with the shown code to NativeServices.OnShare.
  void onShareRoomCodeBtn();
  // The invitation's body for `code`; OnShare appends the store page.
  static std::string shareBody(const std::string& code);
  void autoProgressTime();
  void onBackBtn();
  // Asks before leaving a waiting room; `action(true)` leaves.
  void onCheckLeftRoomConfirm(std::function<void(bool)> action);
  void onLeftRoomConfirm(bool value);
  void hideOtherPanel();

  // Whole seconds left of the waiting window on this device.
  int secondsLeft() const;
  bool isWaiting() const;
  bool isJoinPanelShown() const;

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void setHeader(const std::string& title, const std::string& description);
  engine::SubscriptionSet m_events;
  std::function<void(bool)> m_confirm;
  double m_endAt = 0;  // engine realtime at which the host's window ends
  bool m_waitingForLobby = false;
};

}  // namespace verbora
