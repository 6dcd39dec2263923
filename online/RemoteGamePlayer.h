#pragma once
// RemoteGamePlayer: one player's card on the game screen during an online
// match: background by card position, name (empty for the local player,
// who gets the "You" tag), and a bar of words found. A player who left shows
// the left mark and no bar. Scene-set handles; missing ones are skipped.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"
#include "online/RemotePlayersInfo.h"

#include <array>

namespace verbora::ui {
class Image;
class Label;
}  // namespace verbora::ui

namespace verbora {

class RemoteGamePlayer : public engine::Component {
 public:
  int id = -1;      // 1-based card number; -1 empty or left
  int viewID = -1;  // the player's view id
  engine::ComponentHandle<ui::Image> bg;
  engine::ComponentHandle<ui::Label> playerName;
  engine::ComponentHandle<ui::Image> progressBar;
  engine::NodeHandle progressContainer, youTag, leftPlayerImg;
  ui::Color defaultImg = ui::Color::white();
  std::array<ui::Color, 4> bgImages{};

  void onSetPlayerData(int index, const RemotePlayersInfo& info);
  // `found` words of the puzzle's `total`.
  void onPlayerProgress(int found, int total);
  void onPlayerLeft();
  void clear();
};

}  // namespace verbora
