/*
 * Checks where tweens leave a node or widget and when their completion callbacks run. The easing
 * curves are evaluated directly, while the other tests start tweens on a node and step the engine
 * in fixed frames. Each run is sized against the tween's duration, so the checks fall midway, at
 * the end or past it. Killing a tween or destroying its node must also settle whether the callback
 * runs.
 */
#include "engine/core/Engine.h"
#include "engine/core/NodeTweens.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetTweens.h"

#include <gtest/gtest.h>

namespace verbora::engine {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enumerators by value, so a curve numbered outside Linear to InOutFlash is not
  // covered.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutFlash); ++e) {
    Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(evaluateEase(ease, 0.0), 0.0) << e;
    EXPECT_EQ(evaluateEase(ease, 1.0), 1.0) << e;
  }
  EXPECT_EQ(evaluateEase(Ease::Flash, 1.0, 2), 0.0) << "an even flash count ends back at the start";
  // InQuad squares its input, 0.5 * 0.5 = 0.25, and OutQuad is its mirror, 1 - 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(evaluateEase(Ease::InQuad, 0.5), 0.25);
  EXPECT_DOUBLE_EQ(evaluateEase(Ease::OutQuad, 0.5), 0.75);
  EXPECT_GT(evaluateEase(Ease::OutBack, 0.7), 1.0) << "OutBack overshoots";
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { node.setAnchors({0, 0}); }
  Engine engine;
  // Members are initialised in declaration order, so the engine must stay above the node it
  // creates.
  Node& node = engine.createNode("n");
};

TEST_F(TweenTest, PropertyTweensReachTheirEndAndCallBack) {
  int completions = 0;
  auto done = [&] { ++completions; };
  tween::moveLocal(node, {100, 50}, 0.5).onComplete(done);
  tween::scale(node, 2.0, 0.5).setEase(Ease::OutBack).onComplete(done);
  tween::rotate(node, 90, 0.5).onComplete(done);
  tween::fade(node, 0.0, 0.5).setDelay(0.2).onComplete(done);
  tween::size(node, {30, 40}, 0.5).onComplete(done);
  // Four tweens end at 0.5, but the fade waits 0.2 first and so ends at 0.7, inside the second
  // run.
  engine.runFor(0.5, 0.1);
  EXPECT_EQ(completions, 4) << "the delayed fade is still running";
  engine.runFor(0.2, 0.1);
  EXPECT_EQ(completions, 5);
  EXPECT_NEAR(node.localPosition().x, 100, 1e-9);
  EXPECT_NEAR(node.localPosition().y, 50, 1e-9);
  EXPECT_NEAR(node.localScale().x, 2, 1e-9);
  EXPECT_NEAR(node.rotation(), 90, 1e-9);
  EXPECT_NEAR(node.alpha(), 0, 1e-9);
  EXPECT_EQ(node.sizeDelta(), (Vec2{30, 40}));
}

TEST_F(TweenTest, KilledTweenDoesNotCallBackAndCompleteKillJumpsToEnd) {
  bool called = false;
  Tween t = tween::moveLocalX(node, 100, 1.0).onComplete([&] { called = true; });
  // Stops halfway through the one-second move, so a killed tween must leave x strictly between 0
  // and 100.
  engine.runFor(0.5, 0.1);
  t.kill();
  engine.runFor(1.0, 0.1);
  EXPECT_FALSE(called);
  EXPECT_FALSE(t.isActive());
  EXPECT_GT(node.localPosition().x, 0);
  EXPECT_LT(node.localPosition().x, 100);

  bool completed = false;
  tween::moveLocalY(node, 70, 1.0).onComplete([&] { completed = true; });
  // No frame runs between start and kill, so both the jump to 70 and the callback happen inside
  // this call.
  tween::kill(node, true);
  EXPECT_TRUE(completed);
  EXPECT_NEAR(node.localPosition().y, 70, 1e-9);
}

TEST_F(TweenTest, DestroyedNodeStopsSilently) {
  bool called = false;
  Node& other = engine.createNode("other");
  Tween t = tween::scale(other, 3.0, 1.0).onComplete([&] { called = true; });
  // One frame lets the tween get under way before its target is destroyed.
  engine.frame(0.1);
  other.destroy();
  engine.runFor(1.0, 0.1);
  EXPECT_FALSE(called);
  EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, ShakeReturnsToStartAndYoyoLoops) {
  node.setLocalPosition({10, 20});
  tween::shakePosition(node, 0.5, {30, 10, 90, true});
  engine.frame(0.2);
  EXPECT_NE(node.localPosition(), (Vec2{10, 20}));
  // Together with the first 0.2 this makes 0.6, past the shake's 0.5, when the offset must be gone
  // again.
  engine.runFor(0.4, 0.1);
  EXPECT_NEAR(node.localPosition().x, 10, 1e-9);
  EXPECT_NEAR(node.localPosition().y, 20, 1e-9);

  tween::value(node, 0, 1, 0.5, [&](double v) { node.setAlpha(v); })
      .setEase(Ease::Linear)
      .setLoops(2, LoopMode::Yoyo);
  // Covers the first loop, from 0 up to 1; the next half second plays the second loop backwards to
  // 0.
  engine.runFor(0.5, 0.1);
  EXPECT_NEAR(node.alpha(), 1.0, 1e-9);
  engine.runFor(0.5, 0.1);
  EXPECT_NEAR(node.alpha(), 0.0, 1e-9);
}

TEST_F(TweenTest, WidgetFadeAndTaskAwaitsTween) {
  auto& image = node.addComponent<ui::Image>();
  image.setColor({1, 0, 0, 1});
  struct Waiter : Component {
    bool finished = false;
    // Takes the tween by value, so the coroutine frame keeps its own handle after the caller's
    // temporary is gone.
    Task run(Tween t) {
      co_await t;
      finished = true;
    }
  };
  auto& waiter = node.addComponent<Waiter>();
  waiter.startTask(waiter.run(tween::fade(image, 0.0, 0.3)));
  engine.runFor(0.3, 0.1);
  EXPECT_FLOAT_EQ(image.color().a, 0.0f);
  EXPECT_FLOAT_EQ(image.color().r, 1.0f) << "a fade moves only alpha";
  // One more frame, so the check does not depend on the task resuming in the very frame in which
  // the tween ends.
  engine.frame(0.1);
  EXPECT_TRUE(waiter.finished);
}

}  // namespace
}  // namespace verbora::engine
