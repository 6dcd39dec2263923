#pragma once
// The progress that lives only on this device: won events, the reward
// gallery's league entries, the level map's entries and the tournament level
// last left unfinished. StorageManagement keeps one PlayerStoreData in memory
// and mirrors it to playerData.json; keys are the field names in declaration
// order, and every key is always written.

#include "core/records/ContentRecords.h"
#include "engine/io/JsonRecord.h"

#include <string>
#include <vector>

namespace verbora {

// One league of the reward gallery.
struct StoreEventLeague {
  int id = 0;  // 1-based league number
  bool isClaimed = false;
  bool isUnlocked = false;
};
VERBORA_RECORD(StoreEventLeague, id, isClaimed, isUnlocked)

// One entry of the level map. `m`, `isClaimed` and `portraitImgURL` are kept
// for the file format only.
struct StoreEventLevels {
  int m = 0;
  std::string id;  // the level number in decimal, or "Bonus"
  bool isBonus = false;
  bool isClaimed = false;
  bool isLevelComplete = false;
  std::string portraitImgURL;
};
VERBORA_RECORD(StoreEventLevels, m, id, isBonus, isClaimed, isLevelComplete, portraitImgURL)

// One timed event as classified for this device; also the record of a won
// event in the store. `status` holds a GameEventsStatus value: 0 running,
// 1 complete, 2 upcoming.
struct StoreGameEvents {
  int id = 0;  // the content's event_id
  int status = 0;
  std::string grid_type;
  std::string event_reward_type;
  int event_reward_value = 0;
  int time_given_minutes = 0;
  std::string gameplay_theme;
  std::string image_url;
  std::vector<WordDetails> gameplay_words;
};
VERBORA_RECORD(StoreGameEvents, id, status, grid_type, event_reward_type, event_reward_value,
               time_given_minutes, gameplay_theme, image_url, gameplay_words)

// The tournament level the player last left through the leave confirmation.
struct StoreGameData {
  int id = 0;
  std::vector<std::string> questionWord;  // never filled; written as []
};
VERBORA_RECORD(StoreGameData, id, questionWord)

// The whole document. A default-constructed one is the empty document of a
// first launch.
struct PlayerStoreData {
  std::vector<StoreEventLeague> storeEventLeagues;
  std::vector<StoreEventLevels> storeEventLevels;
  std::vector<StoreGameEvents> storeCompletedEvents;
  StoreGameData storeGame;
};
VERBORA_RECORD(PlayerStoreData, storeEventLeagues, storeEventLevels, storeCompletedEvents,
               storeGame)

}  // namespace verbora
