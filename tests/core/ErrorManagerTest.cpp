/*
 * Builds a small scene around an ErrorManager and checks its life cycle. Showing turns the panel
 * on and slides the box to its shown height; closing slides the box back and only then turns the
 * panel off. The tests alternate calls on the manager with run(), which advances the slide, and
 * read the outcome from the nodes and labels. Retries are stored under a key and wait until the
 * panel is closed.
 */
#include "core/ErrorManager.h"

#include "CoreFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

class ErrorManagerTest : public testing::CoreTest {
 protected:
  ErrorManagerTest() {
    engine::Node& holder = engine.createNode("Errors");
    errors = &holder.addComponent<ErrorManager>();
    engine::Node& panel = engine.createNode("ErrorPanel");
    engine::Node& box = panel.createChild("Box");
    box.setLocalPosition({0, ErrorManager::kBoxHiddenY});
    errors->errorPanel = panel.handle();
    errors->errorBox = box.handle();
    errors->errorTitle = box.createChild("Title").addComponent<ui::Label>().handleAs<ui::Label>();
    errors->errorMsgTxt =
        box.createChild("Message").addComponent<ui::Label>().handleAs<ui::Label>();
    // Runs one frame with the handles already wired; the first test expects the panel to be
    // inactive after it.
    frame();
  }
  engine::Node& panel() { return *errors->errorPanel; }
  double boxY() { return errors->errorBox->localPosition().y; }

  ErrorManager* errors = nullptr;
};

TEST_F(ErrorManagerTest, ShowSlidesTheBoxInAndCloseSlidesItOutThenHidesThePanel) {
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_EQ(ErrorManager::Instance(), errors);
  errors->onShowError(true, "Please check your internet connection & try again!",
                      "Connection Lost");
  EXPECT_TRUE(panel().activeSelf());
  EXPECT_EQ(errors->errorTitle->text(), "Connection Lost");
  run(0.35);
  EXPECT_NEAR(boxY(), ErrorManager::kBoxShownY, 0.01);

  errors->onCloseError();
  // Both labels change as soon as closing begins, before the slide has moved.
  EXPECT_EQ(errors->errorMsgTxt->text(), "back");
  EXPECT_EQ(errors->errorTitle->text(), "Something went wrong");
  EXPECT_TRUE(panel().activeSelf()) << "the panel stays while the box slides away";
  run(0.35);
  EXPECT_NEAR(boxY(), ErrorManager::kBoxHiddenY, 0.01);
  EXPECT_FALSE(panel().activeSelf());
}

TEST_F(ErrorManagerTest, ShowingAgainWhileClosingKeepsThePanelUp) {
  errors->onShowError(true, "first", "Connection Lost");
  run(0.35);
  errors->onShowError(false, "", "");
  run(0.1);
  // Arrives 0.1 s into a slide that the test above gives 0.35 s. The 0.5 s that follow outlast the
  // interrupted close, so a hide still pending from it would show up as an inactive panel.
  errors->onShowError(true, "again", "Connection Lost");
  run(0.5);
  EXPECT_TRUE(panel().activeSelf());
  EXPECT_NEAR(boxY(), ErrorManager::kBoxShownY, 0.01);
}

// A retry left by a failed step turns the button into "Retry"; closing runs
// every retry once, a replaced or cleared one not at all.
TEST_F(ErrorManagerTest, RetriesRunOnceWhenThePanelIsClosed) {
  // The fixture leaves this label unset, so the other tests show and close the panel without it.
  errors->buttonTxt = panel().createChild("Button").addComponent<ui::Label>().handleAs<ui::Label>();
  errors->onShowError(true, "Please check your internet connection & try again!",
                      "Connection Lost");
  EXPECT_EQ(errors->buttonTxt->text(), "OK");
  std::vector<std::string> ran;
  errors->setRetry("account", [&] { ran.push_back("account first"); });
  // The same key replaces the earlier retry, so "account first" must not appear in the list.
  errors->setRetry("account", [&] { ran.push_back("account"); });
  errors->setRetry("ranking", [&] { ran.push_back("ranking"); });
  errors->setRetry("gone", [&] { ran.push_back("gone"); });
  errors->clearRetry("gone");
  EXPECT_EQ(errors->buttonTxt->text(), "Retry");
  errors->onCloseError();
  EXPECT_EQ(ran, (std::vector<std::string>{"account", "ranking"}));
  EXPECT_FALSE(errors->hasRetry());
  EXPECT_EQ(errors->buttonTxt->text(), "OK");
  errors->onShowError(true, "again", "Connection Lost");
  errors->onCloseError();
  EXPECT_EQ(ran.size(), 2u);
}

}  // namespace
}  // namespace verbora
