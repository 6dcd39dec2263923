#pragma once
// SearchPlayer: one place for another player in the friends waiting room.
// While nobody holds it, it searches (the avatar reel turns, the name is
// "---"); playerJoin stops it on the player of a slot, and that player's
// departure (or onReset) sets it searching again. A card that shows a player
// ignores further arrivals.
//
// Scene-set handles; missing ones are skipped. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"

#include <array>
#include <string>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class SearchPlayer : public engine::Component {
 public:
  static constexpr const char* kSearchingName = "---";
  // One full set of reel pictures; the reel wraps back by this much.
  static constexpr double kContentHeight = 2880;

  int id = 0;          // 1-based slot number of the player shown
  int realtimeID = 0;  // view id of the player shown; 0 while searching
  std::string userName = kSearchingName;
  bool shouldRun = true;
  double scrollSpeed = 900;
  double currentScrollPosition = 0;

  engine::ComponentHandle<ui::Label> nameText;
  engine::ComponentHandle<ui::Image> bgImg;
  engine::ComponentHandle<ui::Image> finalImg;  // the found player's avatar
  engine::NodeHandle scrollContent;             // the reel's pictures
  ui::Color defaultBG = ui::Color::white();
  std::array<ui::Color, 4> bgs{};

  void startSearching();
  void playerJoin(int index, int playerID);
  void playerLeft(int leftPlayerId);
  void stopScrolling();
  void onReset();

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void showSearching();
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
