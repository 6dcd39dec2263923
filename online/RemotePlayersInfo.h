#pragma once
// One player of a room: the announcement a device sends for its own player
// and the player-slot record every device keeps. A plain record; its JSON
// keys are the field names, in this order.
//
// The host's waiting window travels as the seconds it has left when the
// announcement is sent (`waitSeconds`), not as a time of day: a clock text
// means nothing across midnight or between 12- and 24-hour locales, while a
// count of seconds needs no shared clock at all.

#include "engine/io/JsonRecord.h"

#include <string>

namespace verbora {

struct RemotePlayersInfo {
  int playerID = 0;             // view id of the player's networked object; <= 0: a free slot
  bool isMy = false;            // the local player's own record
  bool isMasterPlayer = false;  // the room's master client (the host)
  bool isLeftRoom = false;      // left the room (set locally; sent as false)
  std::string playerName;
  int avatarId = 1;          // 1-based index into the avatar list
  int noOfCompleteGrid = 0;  // words found in the current match (counted locally; sent as 0)
  int waitSeconds = 0;       // host only: seconds left of the waiting window; 0 for others
};
VERBORA_RECORD(RemotePlayersInfo, playerID, isMy, isMasterPlayer, isLeftRoom, playerName, avatarId,
               noOfCompleteGrid, waitSeconds)

}  // namespace verbora
