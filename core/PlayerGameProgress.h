#pragma once
// One player's progress in an online match, as the match protocol sends it
// between devices and as the event hub hands it to the game screen. A plain
// record; its JSON keys are the field names.

#include "engine/io/JsonRecord.h"

namespace verbora {

struct PlayerGameProgress {
  int playerID = 0;           // view id of the sending player's object
  int value = 0;              // target words found so far (0 in a finish message)
  bool isGameFinish = false;  // true in a finish message
};
VERBORA_RECORD(PlayerGameProgress, playerID, value, isGameFinish)

}  // namespace verbora
