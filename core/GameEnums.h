#pragma once
// What is being played and how rewards are named. The numeric values are part
// of stored data (event status in the player store, reward kinds in stored
// settings), so each enumeration keeps its 32-bit values exactly as listed.

#include <cstdint>

namespace verbora {

// The mode of the game being started or played. `none` until the start-up
// data arrives; `TimeChallenge` is never selected.
enum class GameMode : std::int32_t {
  none = 0,
  Tournament = 1,
  Online = 2,
  Event = 3,
  Bonus = 4,
  DailyChallenge = 5,
  TimeChallenge = 6,
};

// The puzzle kind of that game: `Verbora` is the word search, `Crossword` the
// bonus levels. `None` and `Word_Connect` are never chosen.
enum class GameType : std::int32_t {
  None = 0,
  Crossword = 1,
  Word_Connect = 2,
  Verbora = 3,
};

// Where an event stands for this device.
enum class GameEventsStatus : std::int32_t {
  Running = 0,
  Complete = 1,
  UpComing = 2,
};

// A reward kind. The power-up members are named after their count fields, not
// after the helpers: `Bomb` is Lens, `Rocket` is Bullseye, `Hints` is Compass.
enum class RewardEnum : std::int32_t {
  Coin = 0,
  Bomb = 1,
  Rocket = 2,
  Hints = 3,
};

}  // namespace verbora
