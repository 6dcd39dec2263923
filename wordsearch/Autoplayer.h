#pragma once
// Autoplayer: solves a word-search board through pointer events only, the
// way a player's finger would: for each word it presses on the first cell,
// moves over every further cell in order and releases. It knows the answers
// (the level's LevelData) but touches nothing of the board's state, so what
// it proves is what a player could do. Used by tests and by the scripted
// player of the driver.
//
// step() performs one pointer action, so a scripted player can spread a
// solve over frames; solve() runs frames itself. The engine and the board
// must outlive the Autoplayer. Main thread only.

#include "core/records/ContentRecords.h"
#include "engine/core/Geometry.h"

#include <cstddef>
#include <vector>

namespace verbora::engine {
class Engine;
}

namespace verbora {

class GameManager;

class Autoplayer {
 public:
  Autoplayer(engine::Engine& engine, GameManager& board, const LevelData& level);

  // Performs the next press, move or release; false once every word has
  // been traced.
  bool step();
  // Traces every remaining word, running `frameSeconds` frames after each
  // action and `pauseSeconds` after each word. Returns the number of words traced.
  int solve(double frameSeconds = 1.0 / 60.0, double pauseSeconds = 0.1);
  // Traces one word's cells (1-based numbers) at once, without frames.
  void traceCells(const std::vector<int>& cells);
  // The canvas point a finger would touch for cell `number`.
  engine::Vec2 cellPoint(int number) const;

 private:
  engine::Engine& m_engine;
  GameManager& m_board;
  std::vector<std::vector<int>> m_words;
  std::size_t m_word = 0;
  std::size_t m_cell = 0;
};

}  // namespace verbora
