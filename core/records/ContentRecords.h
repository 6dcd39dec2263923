#pragma once
// The content document: every word-search level of the level map, the timed
// events, the daily challenges and the league rewards, as the backend serves
// it and the content generator writes it. Keys are the field names, in
// declaration order. The same `LevelData`, written as JSON, is the puzzle
// record that starts an online match.
//
// These are plain values with no behaviour; the text formats inside them
// (`grid_type`, `word_gridposition`) are read by core/records/GridFormat.h and
// the puzzle rules are checked by core/records/ContentValidator.h.

#include "engine/io/JsonRecord.h"

#include <string>
#include <vector>

namespace verbora {

// One target word of a word-search puzzle. `hint` is read in pairs; content
// gives exactly two entries per word, the second of which may be empty.
struct WordDetails {
  std::string word;
  std::string word_gridposition;
  std::vector<std::string> hint;
};
VERBORA_RECORD(WordDetails, word, word_gridposition, hint)

// One puzzle of the level map. `bonus_level` 0 is a word search; any other
// value is a bonus level, played as a crossword.
struct LevelData {
  int level = 0;
  int bonus_level = 0;
  std::string grid_type;
  std::string image_url;
  std::string image_download;
  std::vector<WordDetails> words;
  // The title of the level's theme ("Birds of Prey"), for the game screen to
  // show; empty in documents written before levels carried it.
  std::string theme;
};
VERBORA_RECORD(LevelData, level, bonus_level, grid_type, image_url, image_download, words, theme)

// Carried in the document; nothing reads it.
struct WordData {
  std::string id;
  std::string word;
};
VERBORA_RECORD(WordData, id, word)

// Carried in the document; nothing reads it.
struct WordImage {
  std::string image;
  std::string image_portrait;
};
VERBORA_RECORD(WordImage, image, image_portrait)

// One timed event. Dates are DDMMYYYY, times HHMM on a 24-hour clock.
struct GameEvents {
  int event_id = 0;
  std::string grid_type;
  std::string event_reward_type;
  int event_reward_value = 0;
  int time_given_minutes = 0;
  std::string start_date;
  std::string end_date;
  std::string start_time;
  std::string end_time;
  std::string gameplay_theme;
  std::string image_url;
  std::vector<WordDetails> words;
};
VERBORA_RECORD(GameEvents, event_id, grid_type, event_reward_type, event_reward_value,
               time_given_minutes, start_date, end_date, start_time, end_time, gameplay_theme,
               image_url, words)

// One daily challenge; fields mean what they mean in GameEvents.
struct GameDailyChallenge {
  int event_id = 0;
  std::string grid_type;
  std::string event_reward_type;
  int event_reward_value = 0;
  int time_given_minutes = 0;
  std::string gameplay_theme;
  std::string image_url;
  std::vector<WordDetails> words;
};
VERBORA_RECORD(GameDailyChallenge, event_id, grid_type, event_reward_type, event_reward_value,
               time_given_minutes, gameplay_theme, image_url, words)

// One league's prize: `bombs` are Lens, `rockets` Bullseye, `hints` Compass.
struct GameRewards {
  int league_id = 0;
  int coins = 0;
  int bombs = 0;
  int rockets = 0;
  int hints = 0;
};
VERBORA_RECORD(GameRewards, league_id, coins, bombs, rockets, hints)

// The root of the content document.
struct GameJson {
  std::vector<LevelData> levels_info;
  std::vector<WordData> word4_board;
  std::vector<WordImage> wc_images;
  std::vector<GameEvents> events;
  std::vector<GameDailyChallenge> dailychallenge;
  std::vector<GameRewards> league_rewards;
};
VERBORA_RECORD(GameJson, levels_info, word4_board, wc_images, events, dailychallenge,
               league_rewards)

}  // namespace verbora
