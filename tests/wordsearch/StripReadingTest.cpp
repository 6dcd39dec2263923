// What a player reads in the strip while a trail is cut back: the letters on
// screen around the strip (the live tiles and whatever plays its removal
// beside them) are the trail's letters, frame after frame. A removed tile
// that kept its letter while it shrank sat where the strip had been before
// it re-centred, so "D U P S" cut back and traced on could read "D U P S S".

#include "BoardFixture.h"

#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "wordsearch/SetSelectSpelling.h"

namespace verbora::testing {
namespace {

// Level 1 (4X4), by cell number: 1 S  2 P  3 U  4 T / 5 L  6 K  7 D  8 E /
// 9 E 10 E 11 B 12 E / 13 B 14 E 15 A 16 N. SPUD is 1,2,3,7.
class StripReading : public BoardFixture {
 protected:
  void SetUp() override {
    startLevel(loadFixture("level_1_4x4.json"), GameMode::Tournament, 1);
    game().PlayGame();
  }
  // Every letter shown by a tile in the strip or in its flight layer, left
  // to right, except a found word's tiles on their way to the row.
  std::string readable() {
    std::vector<std::pair<double, std::string>> shown;
    auto collect = [&](engine::Node& parent) {
      for (std::size_t i = 0; i < parent.childCount(); ++i) {
        engine::Node& tile = parent.child(i);
        auto* spelling = tile.getComponent<SetSelectSpelling>();
        if (!spelling || spelling->wordcorrect || !tile.activeInHierarchy() || tile.isDestroying())
          continue;
        if (!spelling->label().empty())
          shown.emplace_back(tile.worldPosition().x, spelling->label());
      }
    };
    collect(strip().node());
    if (engine::Node* layer =
            strip().node().parent()->findDirectChild(UpperSpelling::kFlightLayerName))
      collect(*layer);
    std::sort(shown.begin(), shown.end());
    std::string letters;
    for (auto& entry : shown) letters += entry.second;
    return letters;
  }
  std::string trailLetters() {
    std::string letters;
    for (MouseDetect* c : game().trail()) letters += c->letter();
    return letters;
  }
};

TEST_F(StripReading, ACutBackTrailReadsAsTheTrailOnEveryFrame) {
  struct Case {
    const char* what;
    std::vector<int> moves;  // cells in order, the first pressed
    int framesPerMove;
  };
  for (const Case& c : {
           Case{"back one cell and on again", {7, 3, 2, 1, 2, 1}, 2},
           Case{"back one cell within the frame of the step", {7, 3, 2, 1, 2, 1}, 0},
           Case{"back two cells and on again", {7, 3, 2, 1, 3, 2, 1}, 1},
           Case{"past the word and back", {7, 3, 2, 1, 5, 1}, 1},
       }) {
    press(c.moves.front());
    engine().frame(1.0 / 60.0);
    for (std::size_t i = 1; i < c.moves.size(); ++i) {
      moveOnto(c.moves[i]);
      for (int f = 0; f < c.framesPerMove; ++f) {
        engine().frame(1.0 / 60.0);
        EXPECT_EQ(readable(), trailLetters()) << c.what << ", after move " << i;
      }
    }
    // The shrinking tiles of the last cut-back play on after the moves.
    for (int f = 0; f < 20; ++f) {
      engine().frame(1.0 / 60.0);
      EXPECT_EQ(readable(), trailLetters()) << c.what << ", after the last move";
    }
    EXPECT_EQ(trailLetters(), "DUPS") << c.what;
    release();
    run(0.5);
  }
}

}  // namespace
}  // namespace verbora::testing
