/*
 * Drives one player's card from calls made by its owner. onSetPlayerData fills the card,
 * onPlayerProgress moves the bar, onPlayerLeft marks a departure and clear returns the card to
 * empty.
 */
#include "online/RemoteGamePlayer.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/SceneKit.h"

#include <algorithm>

namespace verbora {

namespace {}  // namespace

void RemoteGamePlayer::clear() {
  id = -1;
  viewID = -1;
  if (bg) bg->setColor(defaultImg);
  if (playerName) playerName->setText("");
  ui::setShown(youTag, false);
  ui::setShown(leftPlayerImg, true);
  ui::setShown(progressContainer, false);
}

void RemoteGamePlayer::onSetPlayerData(int index, const RemotePlayersInfo& info) {
  id = index + 1;
  viewID = info.playerID;
  // An index beyond the four colours keeps the previous background, while the rest of the card is
  // still filled in.
  if (bg && index >= 0 && index < static_cast<int>(bgImages.size())) bg->setColor(bgImages[index]);
  ui::setShown(leftPlayerImg, false);
  if (playerName) playerName->setText(info.isMy ? "" : info.playerName);
  ui::setShown(youTag, info.isMy);
  if (progressBar) progressBar->setFillAmount(0);
  ui::setShown(progressContainer, true);
}

void RemoteGamePlayer::onPlayerProgress(int found, int total) {
  // 3 of 12 fills 0.25; a total of 0 leaves the bar unchanged.
  if (progressBar && total > 0)
    progressBar->setFillAmount(std::clamp(static_cast<double>(found) / total, 0.0, 1.0));
}

void RemoteGamePlayer::onPlayerLeft() {
  // viewID and the name stay, unlike in clear().
  id = -1;
  ui::setShown(leftPlayerImg, true);
  ui::setShown(progressContainer, false);
}

}  // namespace verbora
