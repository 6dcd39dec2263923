// The tutorial hand of levels 1 and 2 traces the word it teaches, cell
// centre to cell centre, never cutting between cells.

#include "BoardFixture.h"

#include "engine/core/Node.h"
#include "wordsearch/TutorialAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace verbora::testing {
namespace {

class Tutorial : public BoardFixture {
 protected:
  void SetUp() override {
    engine::Node& holder = engine().canvas().createChild("Tutorial");
    tutorial = &holder.addComponent<TutorialAnimation>();
    engine::Node& hand = holder.createChild("Hand");
    hand.setActive(false);
    tutorial->HandAnimationObj = hand.handle();
  }
  engine::Vec2 centre(int number) { return cell(number).node().worldCenter(); }
  // Distance from `p` to the polyline through `points`.
  static double distanceToPath(engine::Vec2 p, const std::vector<engine::Vec2>& points) {
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const engine::Vec2 a = points[i], b = points[i + 1];
      const engine::Vec2 ab = b - a;
      const double length2 = ab.x * ab.x + ab.y * ab.y;
      double t = length2 > 0 ? ((p - a).x * ab.x + (p - a).y * ab.y) / length2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, (p - (a + ab * t)).length());
    }
    return best;
  }
  // Samples the hand for one whole cycle: every sample lies on the word's
  // path and every cell centre is visited, in order.
  void expectTraces(const std::vector<int>& cells) {
    std::vector<engine::Vec2> centres;
    for (int n : cells) centres.push_back(centre(n));
    ASSERT_EQ(tutorial->path(), centres);
    const double cellSize = (centres[1] - centres[0]).length();
    engine::Node& hand = *tutorial->HandAnimationObj.get();
    EXPECT_TRUE(hand.activeSelf());
    std::size_t next = 0;
    const double cycle =
        (cells.size() - 1) * TutorialAnimation::kStepSeconds + TutorialAnimation::kRestSeconds;
    for (double t = 0; t < cycle; t += 1.0 / 60.0) {
      engine().frame(1.0 / 60.0);
      const engine::Vec2 at = hand.worldPosition();
      EXPECT_LT(distanceToPath(at, centres), 1.0)
          << "the hand left the word's path at " << t << " s";
      if (next < centres.size() && (at - centres[next]).length() < cellSize / 4) ++next;
    }
    EXPECT_EQ(next, centres.size()) << "every cell centre is reached, in the word's order";
  }
  TutorialAnimation* tutorial = nullptr;
};

TEST_F(Tutorial, TheHandTracesTheTaughtWordCellByCell) {
  startFixture("level_5x6.json", GameMode::Tournament, 1);
  run(0.2);
  tutorial->PlayHandAnimation(0);
  expectTraces({1, 2, 3, 4, 5, 10});  // PLANET, the first row
  tutorial->PLayerAniClip(1);
  expectTraces({6, 7, 8, 9, 14});  // ORBIT, the second row
  // Once the second row's word is found, the hand teaches the first open row.
  trace({6, 7, 8, 9, 14});
  run(2.0);
  tutorial->PlayHandAnimation(1);
  expectTraces({1, 2, 3, 4, 5, 10});
}

}  // namespace
}  // namespace verbora::testing
