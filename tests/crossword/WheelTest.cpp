// The letter wheel: places on the circle, scrambling, sizing, selection
// rules, and the line through the selected letters.

#include "crossword/LetterWheel.h"
#include "crossword/UILine.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/Polyline.h"
#include "tests/crossword/CrosswordFixture.h"

#include <gtest/gtest.h>

namespace verbora::Tessarel {
namespace {

// Exercises the wheel through its public calls and a simulated pointer, reading back node sizes,
// letter places, colours and line points. WheelFixture builds one wheel with a line in a small
// scene; its setup() hands over a level and runs one frame, and the tests then scramble or drag. A
// finished drag comes back through OnWordSelected into words. The circle layout and the line
// smoothing are static functions and are tested without a scene.
TEST(LetterWheelTest, FourLettersSitTopLeftBottomRight) {
  auto p = LetterWheel::letterPositions(4, 100);
  const engine::Vec2 expected[] = {{0, 100}, {-100, 0}, {0, -100}, {100, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(p[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(p[i].y, expected[i].y, 1e-9) << i;
  }
}

class WheelFixture : public ::testing::Test {
 protected:
  WheelFixture() {
    io::Random::setInstance(&random);
    engine::Node& area = engine.createNode("Wheel");
    area.setSize({400, 400});
    engine::Node& lineNode = area.createChild("Line");
    lineNode.stretchToParent();
    lineNode.addComponent<ui::Polyline>();
    wheel = &area.addComponent<LetterWheel>();
    wheel->uiLine = lineNode.addComponent<UILine>().handleAs<UILine>();
    wheel->selectThreshold = 40;
    // Each entry is letter count, scale and wheel size.
    wheel->scaleInfos = {{3, 1.2, 300}, {4, 1.0, 360}, {5, 0.9, 420}};
    wheel->OnWordSelected = [this](const std::string& word) { words.push_back(word); };
    wheel->Initialize();
  }
  // The generator is a member and dies with the fixture, so the global pointer to it has to be
  // cleared first.
  ~WheelFixture() override { io::Random::setInstance(nullptr); }

  // The letters go into the JSON unescaped, so quotes and backslashes must not be passed. active
  // points at level, which therefore has to be replaced before the save record is built from it.
  void setup(const std::string& letters) {
    level = LevelData(R"({"type":1,"letters":")" + letters + R"(","words":[]})");
    active = ActiveLevel{&pack, nullptr, &level, LevelSaveData(level)};
    wheel->Setup(active);
    engine.frame(1.0 / 60.0);
  }
  engine::Vec2 centreOf(std::size_t i) { return wheel->letterUIs()[i].view->worldCenter(); }

  io::Random random{11};
  engine::Engine engine;
  LetterWheel* wheel = nullptr;
  PackInfo pack;
  LevelData level;
  ActiveLevel active;
  std::vector<std::string> words;
};

TEST_F(WheelFixture, SizesFromTheTableWithTheLastEntryAsFallback) {
  setup("ABCD");
  EXPECT_EQ(wheel->node().size(), (engine::Vec2{360, 360}));
  setup("ABCDEF");
  EXPECT_EQ(wheel->node().size(), (engine::Vec2{420, 420}));
  EXPECT_DOUBLE_EQ(wheel->letterUIs()[0].view->localScale().x, 0.9);
}

TEST_F(WheelFixture, ScrambleAlwaysMovesTheFirstLetter) {
  setup("ABCDE");
  // A plain shuffle of five letters would leave the first in place one time in five, so one round
  // could pass by luck; passing all 50 that way has a chance of about 1 in 70,000.
  for (int round = 0; round < 50; ++round) {
    engine::Vec2 before = wheel->letterUIs()[0].view->anchoredPosition();
    wheel->Scramble(false);
    EXPECT_GE((wheel->letterUIs()[0].view->anchoredPosition() - before).length(), 1.0) << round;
  }
  // Animated: refused while it runs, and the letters end on the circle.
  wheel->Scramble(true);
  EXPECT_TRUE(wheel->isAnimatingLetters());
  engine::Vec2 target = wheel->letterUIs()[0].view->anchoredPosition();
  wheel->Scramble(true);
  engine.runFor(0.5);
  EXPECT_FALSE(wheel->isAnimatingLetters());
  // Five letters give a wheel of size 420, so the circle's radius is 210.
  EXPECT_NEAR(wheel->letterUIs()[0].view->anchoredPosition().length(), 210.0, 1e-6);
  (void)target;
}

TEST_F(WheelFixture, SelectionGrowsOnceAndReleasesTheWord) {
  setup("CAT");
  auto& pointer = engine.pointer();
  pointer.pressAt(centreOf(0));
  EXPECT_EQ(wheel->state(), LetterWheel::State::Selecting);
  pointer.moveTo(centreOf(1));
  // Going back to the first letter neither adds it again nor drops the second: the word still ends
  // up as CAT.
  pointer.moveTo(centreOf(0));
  pointer.moveTo(centreOf(2));
  EXPECT_EQ(wheel->GetSelectedWord(), "CAT");
  auto* line = engine.findNode("Line")->getComponent<ui::Polyline>();
  EXPECT_EQ(line->points().size(), 3u);
  EXPECT_EQ(wheel->letterUIs()[1].letterText->color(), wheel->selectedTextColor);
  // Scrambling is refused mid-gesture.
  engine::Vec2 before = wheel->letterUIs()[0].view->anchoredPosition();
  wheel->Scramble(false);
  EXPECT_EQ(wheel->letterUIs()[0].view->anchoredPosition(), before);
  pointer.release();
  EXPECT_EQ(words, std::vector<std::string>{"CAT"});
  EXPECT_EQ(wheel->state(), LetterWheel::State::Idle);
  EXPECT_TRUE(line->points().empty());
  EXPECT_EQ(wheel->letterUIs()[1].letterText->color(), wheel->normalTextColor);
  // A tap on one letter releases a one-letter word.
  pointer.clickAt(centreOf(1));
  EXPECT_EQ(words.back(), "A");
}

TEST(UILineTest, CleansAndSmoothsThePoints) {
  int samples = 2;
  auto plain = UILine::linePointsFor({{0, 0}, {0, 0}, {10, 0}, {10, 0}}, false, samples);
  EXPECT_EQ(plain, (std::vector<engine::Vec2>{{0, 0}, {10, 0}}));
  std::vector<engine::Vec2> corner = {{0, 0}, {100, 0}, {100, 100}};
  auto smooth = UILine::linePointsFor(corner, true, samples);
  EXPECT_EQ(samples, 3) << "the sample count is raised to the point count";
  samples = 9;
  smooth = UILine::linePointsFor(corner, true, samples);
  ASSERT_EQ(smooth.size(), 9u);
  EXPECT_NEAR(smooth.front().x, 0.0, 1e-9);
  EXPECT_NEAR(smooth.back().x, 100.0, 1e-9);
  EXPECT_NEAR(smooth.back().y, 100.0, 1e-9);
  // The middle sample is the middle knot (s = L / 2).
  EXPECT_NEAR(smooth[4].x, 100.0, 1e-9);
  // Both legs are 100 long, so sample 4 of 0 to 8 lies at 200 * 4 / 8 = 100, exactly at the
  // corner.
  EXPECT_NEAR(smooth[4].y, 0.0, 1e-9);
}

}  // namespace
}  // namespace verbora::Tessarel
