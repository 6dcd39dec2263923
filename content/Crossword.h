#pragma once
// Crossword levels for the bonus levels: a wheel of 4 to 7 letters and the
// words made from it, laid out as a crossword grid (`Grid`) or shown as a
// plain list (`List`), written in the crossword level-file format.
//
// A grid layout holds when every word lies inside the board, crossing words
// agree on the shared letter, the words form one connected piece, and two
// filled cells that touch side by side always belong to one word (so no
// unintended two-letter runs appear).
//
// CrosswordMaker is built once from a dictionary and then read-only: make()
// may run on several threads, each with its own Random.

#include "content/GateStats.h"
#include "content/Random.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace verbora::content {

enum class CrosswordType { Grid = 0, List = 1 };

struct CrosswordWord {
  std::string word;  // upper case
  bool vertical = false;
  int row = 0;  // start cell, Grid only
  int col = 0;
  bool awardCoins = false;
};

struct CrosswordLevel {
  std::string id;
  CrosswordType type = CrosswordType::Grid;
  std::string letters;  // the wheel, upper case
  std::vector<CrosswordWord> words;
  int rows = 0;  // Grid only
  int cols = 0;
};

// The most inflected forms (plurals, past forms) among a level's words: the
// wheel's words are meant to be familiar base forms.
inline constexpr int kMaxInflectedWords = 2;

// The largest board side a layout may use.
inline constexpr int kMaxBoardSide = 10;

class CrosswordMaker {
 public:
  // `words`: lower-case a-z dictionary of target words (3 to 7 letters are
  // used); the ones also in `inflected` are inflected forms, of which a level
  // takes at most kMaxInflectedWords and which never make the wheel.
  explicit CrosswordMaker(const std::vector<std::string>& words,
                          const std::vector<std::string>& inflected = {});

  // A level with a wheel of `wheelSize` letters, or empty when the drawn
  // wheels gave too few words or no layout (counted in `stats`).
  std::optional<CrosswordLevel> make(int wheelSize, CrosswordType type, Random& random,
                                     GateStats& stats) const;

 private:
  struct Entry {
    std::string word;
    std::array<unsigned char, 26> counts{};
    bool inflected = false;
  };
  std::vector<Entry> m_entries;
};

// Lays `words` (longest first works best) out as a crossword; words that do
// not fit are left out. Empty when fewer than `minimum` words fit.
std::optional<CrosswordLevel> layOut(const std::vector<std::string>& words, std::size_t minimum,
                                     Random& random);

// Every broken invariant of a level, one line each; empty when sound.
std::vector<std::string> checkCrossword(const CrosswordLevel& level);

// The level as crossword level-file JSON.
std::string levelFileText(const CrosswordLevel& level);

}  // namespace verbora::content
