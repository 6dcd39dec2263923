// The tab bar: the chosen tab rises while the others settle, and leaving the
// friends tab waits for the friends screen's answer.
#include "home/NavigationBar.h"

#include "engine/ui/ScrollSnap.h"
#include "home/HomeScene.h"
#include "tests/leagues/LoopFixture.h"

namespace verbora::testing {
namespace {

class NavigationBarTest : public LoopTest {
 protected:
  NavigationBar& open() {
    setLevels(12);
    scene = buildHomeScene(engine.canvas(), *prefs);
    frame();
    run(0.5);
    return *scene.navigation;
  }
  double tabY(NavigationBar& bar, const char* name) {
    return bar.node().child(static_cast<std::size_t>(bar.getIndex(name))).localPosition().y;
  }
  HomeScene scene;
};

TEST_F(NavigationBarTest, TheChosenTabRisesAndTheOthersSettle) {
  NavigationBar& bar = open();
  const double rest = tabY(bar, "Ranking");
  EXPECT_DOUBLE_EQ(tabY(bar, "Home"), rest + NavigationBar::kRiseY)
      << "the default tab rises at start";
  bar.setNaviBg("Ranking");
  run(NavigationBar::kRiseSeconds + 0.1);
  EXPECT_DOUBLE_EQ(tabY(bar, "Ranking"), rest + NavigationBar::kRiseY);
  EXPECT_DOUBLE_EQ(tabY(bar, "Home"), rest);
}

TEST_F(NavigationBarTest, LeavingTheFriendsTabWaitsForItsAnswer) {
  NavigationBar& bar = open();
  std::vector<std::function<void(bool)>> questions;
  bar.confirmLeaveFriends = [&questions](std::function<void(bool)> answer) {
    questions.push_back(std::move(answer));
  };
  bar.setNaviBg("Ranking");  // leaving Home asks nothing
  EXPECT_TRUE(questions.empty());
  bar.setNaviBg("VsFriend");
  EXPECT_TRUE(questions.empty());
  run(0.5);

  // Cancelled: the friends tab and panel stay.
  bar.setNaviBg("Home");
  ASSERT_EQ(questions.size(), 1u);
  questions[0](false);
  run(0.5);
  EXPECT_EQ(bar.currentPanel, "VsFriend");
  EXPECT_EQ(bar.scrollSnap->currentPanel(), 3);

  // Confirmed: on to the chosen tab; an older answer arriving late does nothing.
  bar.setNaviBg("Events");
  bar.setNaviBg("Home");
  ASSERT_EQ(questions.size(), 3u);
  questions[1](true);
  EXPECT_EQ(bar.currentPanel, "VsFriend") << "a stale answer is ignored";
  questions[2](true);
  run(0.5);
  EXPECT_EQ(bar.currentPanel, "Home");
  EXPECT_EQ(bar.scrollSnap->currentPanel(), bar.getIndex("Home"));
}

}  // namespace
}  // namespace verbora::testing
