// The strip against the trail under many random traces on the 4x4 board of
// level 1: after every pointer step the strip shows exactly the trail's
// cells, in order. A fixed seed and a fixed number of traces keep the run
// short and repeatable.

#include "BoardFixture.h"

#include "engine/core/Node.h"

#include <random>
#include <sstream>

namespace verbora::testing {
namespace {

using StripStress = BoardFixture;

// Enough traces to reach every kind of step many times, few enough for a
// second of run time.
constexpr int kTraces = 400;

std::string joined(const std::vector<int>& numbers) {
  std::string key;
  for (std::size_t i = 0; i < numbers.size(); ++i) key += (i ? " " : "") + std::to_string(numbers[i]);
  return key;
}

TEST_F(StripStress, TheStripAlwaysShowsTheTrail) {
  const LevelData level = loadFixture("level_1_4x4.json");
  startLevel(level, GameMode::Tournament, 1);
  game().PlayGame();
  std::mt19937 random(20261224);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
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
  for (int traceNumber = 0; traceNumber < kTraces && !HasFailure(); ++traceNumber) {
    if (game().isLevelFinished()) {
      startLevel(level, GameMode::Tournament, 1);
      game().PlayGame();
    }
    std::ostringstream steps;
    engine().pointer().pressAt(cell(pick(1, 16)).node().worldCenter());
    const int moves = pick(1, 9);
    for (int move = 0; move < moves && !HasFailure(); ++move) {
      const engine::Vec2 to = somewhere();
      steps << " (" << to.x << "," << to.y << ")";
      engine().pointer().moveTo(to);
      for (int f = pick(0, 2); f > 0; --f) engine().frame(1.0 / 60.0);
      if (!game().clickable) continue;  // a press on a found cell starts no trail
      EXPECT_EQ(strip().currentKey(), joined(trailNumbers()))
          << "trace " << traceNumber << ", strip " << stripLetters() << ", moves" << steps.str();
      ++checks;
    }
    release();
    for (int f = pick(0, 90); f > 0; --f) engine().frame(1.0 / 60.0);
  }
  EXPECT_GT(checks, 400);
}

}  // namespace
}  // namespace verbora::testing
