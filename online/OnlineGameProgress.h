#pragma once
// OnlineGameProgress: the opponents' cards on the game screen of an online
// match and the match's roster (`allPlayers`): the players present when the
// puzzle opened, in slot order, with the words each has found
// (`noOfCompleteGrid`, from their progress messages) and whether they left.
// The result panel ranks this roster.
//
// One per game scene; the first one created is Instance(). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "online/RemotePlayersInfo.h"

#include <vector>

namespace verbora {

class RemoteGamePlayer;

class OnlineGameProgress : public engine::Component {
 public:
  static OnlineGameProgress* Instance();

  std::vector<engine::ComponentHandle<RemoteGamePlayer>> cards;
  std::vector<RemotePlayersInfo> allPlayers;

  // Takes the room's occupied slots as the roster and fills the cards.
  void setupPlayers();
  RemotePlayersInfo* rosterOf(int playerID);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  RemoteGamePlayer* cardOf(int playerID);
  engine::SubscriptionSet m_events;
};

}  // namespace verbora
