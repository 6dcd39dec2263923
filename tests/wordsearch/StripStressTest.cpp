// The strip against the trail under many seeded traces on the 4x4 board of
// level 1: after every pointer step the strip shows exactly the trail's
// cells, in order. A fixed seed and a fixed number of traces keep the run
// short and repeatable.

#include "BoardFixture.h"

#include "engine/core/Node.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace verbora::testing {
namespace {

using StripStress = BoardFixture;

// Enough traces to reach every kind of step many times (and to finish the
// board a few times), few enough for a few seconds of run time.
constexpr int kTraces = 400;

std::string joined(const std::vector<int>& numbers) {
  std::string key;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    key += (i ? " " : "") + std::to_string(numbers[i]);
  return key;
}

TEST_F(StripStress, TheStripAlwaysShowsTheTrail) {
  const LevelData level = loadFixture("level_1_4x4.json");
  startLevel(level, GameMode::Tournament, 1);
  game().PlayGame();
  std::mt19937 random(20261224);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const engine::Vec2 first = cell(1).node().worldCenter();
  const engine::Vec2 last = cell(16).node().worldCenter();
  auto somewhere = [&] {
    // A cell centre, or any point over the grid and a little around it.
    if (pick(0, 2) == 0) return cell(pick(1, 16)).node().worldCenter();
    const double tx = std::uniform_real_distribution<double>(-0.2, 1.2)(random);
    const double ty = std::uniform_real_distribution<double>(-0.2, 1.2)(random);
    return engine::Vec2{first.x + (last.x - first.x) * tx, first.y + (last.y - first.y) * ty};
  };
  int checks = 0;
  int boardsFinished = 0;
  for (int traceNumber = 0; traceNumber < kTraces && !HasFailure(); ++traceNumber) {
    if (game().isLevelFinished()) {
      ++boardsFinished;
      startLevel(level, GameMode::Tournament, 1);
      game().PlayGame();
    }
    if (pick(0, 9) == 0) {
      data().PowerBomb = 1;
      game().Lens();  // placeholders in the strip for the row in view
    }
    // A third of the traces follow a word of the level, forwards or
    // backwards, sometimes with a slip; the others go anywhere.
    std::vector<engine::Vec2> path;
    if (pick(0, 2) == 0) {
      const WordDetails& word =
          level.words[static_cast<std::size_t>(pick(0, int(level.words.size()) - 1))];
      std::vector<int> cells;
      std::stringstream numbers(word.word_gridposition);
      for (std::string n; std::getline(numbers, n, ',');) cells.push_back(std::stoi(n));
      if (pick(0, 1)) std::reverse(cells.begin(), cells.end());
      for (int n : cells) {
        path.push_back(cell(n).node().worldCenter());
        if (pick(0, 5) == 0) path.push_back(somewhere());
      }
    } else {
      path.push_back(cell(pick(1, 16)).node().worldCenter());
      for (int move = pick(1, 9); move > 0; --move) path.push_back(somewhere());
    }
    std::ostringstream steps;
    engine().pointer().pressAt(path.front());
    for (std::size_t move = 1; move < path.size() && !HasFailure(); ++move) {
      const engine::Vec2 to = path[move];
      steps << " (" << to.x << "," << to.y << ")";
      engine().pointer().moveTo(to);
      for (int f = pick(0, 2); f > 0; --f) engine().frame(1.0 / 60.0);
      if (!game().clickable) continue;  // a press on a found cell starts no trail
      EXPECT_EQ(strip().currentKey(), joined(trailNumbers()))
          << "trace " << traceNumber << ", strip " << stripLetters() << ", moves" << steps.str();
      ++checks;
    }
    release();
    // Sometimes the next trace starts at once, while a found word still flies.
    for (int f = pick(0, 3) == 0 ? 0 : pick(1, 90); f > 0; --f) engine().frame(1.0 / 60.0);
  }
  EXPECT_GT(checks, 400);
  EXPECT_GT(boardsFinished, 1) << "the traces find words, so the found-word flights are covered";
}

}  // namespace
}  // namespace verbora::testing
