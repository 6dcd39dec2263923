/*
 * Exercises delayed calls and coroutine tasks that belong to a component, with engine frames
 * stepped by hand. A Sequencer adds an entry to a log at each stage of its tasks, and the tests
 * compare that log with the order they expect. A started task runs at once to its first wait and
 * then goes on only as frame or runFor moves the engine forward, so a test can tell in which frame
 * it resumed. The log is created before the engine and must outlive it.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace verbora::engine {
namespace {

using Log = std::vector<std::string>;

// The log pointer is used unchecked, so a test sets it before it starts any task or invokes step.
struct Sequencer : Component {
  Log* log = nullptr;
  bool ready = false;
  int frames = 0;

  void step() { log->push_back("step"); }

  Task countdown() {
    log->push_back("begin");
    co_await wait(0.5);
    log->push_back("after 0.5");
    co_await nextFrame();
    log->push_back("next frame");
    // The lambda captures this, so it reads the current value of ready whenever it is called and a
    // test can set the flag between frames.
    co_await waitUntil([this] { return ready; });
    log->push_back("ready");
  }

  Task child() {
    co_await wait(0.2);
    log->push_back("child done");
  }
  Task parent() {
    co_await child();
    log->push_back("parent resumed");
  }

  // Needs no base class: isDone() is all it offers to the task that awaits it.
  struct Request {
    bool done = false;
    bool isDone() const { return done; }
  };
  Request request;
  Task waitsForRequest() {
    co_await request;
    log->push_back("request done");
  }

  Task endOfFramer() {
    co_await endOfFrame();
    log->push_back("end of frame");
  }
};

// A sentinel whose destruction shows that a task frame was destroyed.
struct Sentinel {
  Log* log;
  ~Sentinel() { log->push_back("frame destroyed"); }
};

// The Sentinel lives in the coroutine frame and logs when that frame is destroyed, whether or not
// the wait has ended. The last entry appears only if the task survives the full 10 seconds.
Task guarded(Log* log) {
  Sentinel s{log};
  co_await WaitSeconds{10};
  log->push_back("resumed after stop");
}

class SchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seq = &engine.createNode("seq").addComponent<Sequencer>();
    seq->log = &log;
  }
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  Sequencer* seq = nullptr;
};

TEST_F(SchedTest, InvokeRunsAfterDelayAndCancels) {
  seq->invoke("a", 0.3, [&] { log.push_back("a"); });
  seq->invoke("b", 0.3, &Sequencer::step);
  EXPECT_TRUE(seq->isInvoking("a"));
  seq->cancelInvoke("b");
  EXPECT_FALSE(seq->isInvoking("b"));
  // Two frames reach 0.2, short of the 0.3 delay; the single frame after the check reaches it.
  engine.runFor(0.2, 0.1);
  EXPECT_TRUE(log.empty());
  engine.runFor(0.1, 0.1);
  EXPECT_EQ(log, (Log{"a"}));
  EXPECT_FALSE(seq->isInvoking());
}

TEST_F(SchedTest, RepeatingInvokeUntilCancelAll) {
  seq->invokeRepeating("tick", 1.0, 1.0, [&] { log.push_back("tick"); });
  // Six frames of 0.5 cover 3 seconds, with calls due at 1, 2 and 3.
  engine.runFor(3.0, 0.5);
  EXPECT_EQ(log.size(), 3u);
  seq->cancelInvoke();
  engine.runFor(3.0, 0.5);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(SchedTest, InvokesFollowScaledTimeAndStopOnDestroy) {
  engine.clock().setTimeScale(0.0);
  seq->invoke("paused", 0.1, [&] { log.push_back("ran"); });
  engine.runFor(1.0, 0.1);
  EXPECT_TRUE(log.empty()) << "scaled time is stopped";
  seq->node().destroy();
  engine.frame(0.0);  // the destroy takes effect at the end of this frame
  // With time running again, a call that had survived would be due after 0.1, well within the next
  // second.
  engine.clock().setTimeScale(1.0);
  engine.runFor(1.0, 0.1);
  EXPECT_TRUE(log.empty()) << "a destroyed component's calls never run";
}

TEST_F(SchedTest, SequenceWaitsInOrder) {
  seq->startTask(seq->countdown());
  EXPECT_EQ(log, (Log{"begin"})) << "runs at once to its first wait";
  // Four frames reach 0.4, so the fifth one, stepped alone, is the frame that completes the 0.5
  // wait.
  engine.runFor(0.4, 0.1);
  EXPECT_EQ(log.size(), 1u);
  engine.frame(0.1);
  EXPECT_EQ(log.back(), "after 0.5");
  engine.frame(0.1);
  EXPECT_EQ(log.back(), "next frame");
  engine.runFor(0.5, 0.1);
  EXPECT_EQ(log.back(), "next frame");
  seq->ready = true;
  engine.frame(0.1);
  EXPECT_EQ(log.back(), "ready");
}

TEST_F(SchedTest, NestedTaskAndAwaitedObjectAndEndOfFrame) {
  seq->startTask(seq->parent());
  seq->startTask(seq->waitsForRequest());
  // The request is not done yet, so its task adds nothing while the child's 0.2 wait ends and the
  // parent resumes.
  engine.runFor(0.2, 0.1);
  EXPECT_EQ(log, (Log{"child done", "parent resumed"}));
  seq->request.done = true;
  engine.frame(0.1);
  EXPECT_EQ(log.back(), "request done");
  seq->startTask(seq->endOfFramer());
  EXPECT_EQ(log.back(), "request done");
  engine.frame(0.1);
  EXPECT_EQ(log.back(), "end of frame");
}

TEST_F(SchedTest, TasksStopOnDisableDestroyAndStopAll) {
  struct Case {
    const char* name;
    void (*stop)(Sequencer&);
  };
  const Case cases[] = {
      {"disable", [](Sequencer& s) { s.setEnabled(false); }},
      {"deactivate node", [](Sequencer& s) { s.node().setActive(false); }},
      {"stopAllTasks", [](Sequencer& s) { s.stopAllTasks(); }},
      {"destroy", [](Sequencer& s) { s.destroy(); }},
  };
  for (const auto& c : cases) {
    Log log;
    Engine engine;
    auto& s = engine.createNode("n").addComponent<Sequencer>();
    s.log = &log;
    s.startTask(guarded(&log));
    c.stop(s);
    // Eleven seconds outlast the 10 second wait, so a task that was merely left suspended would
    // resume and log. The engine is still alive at the check, so the entry comes from the stop and
    // not from teardown.
    engine.runFor(11, 1);
    EXPECT_EQ(log, (Log{"frame destroyed"})) << c.name;
  }
}

TEST(Scheduler, StartOnDisabledComponentDropsTask) {
  Log log;  // before the engine, whose teardown still logs
  Engine engine;
  auto& s = engine.createNode("n").addComponent<Sequencer>();
  s.log = &log;
  s.setEnabled(false);
  // The body is never entered, so no Sentinel is built and dropping the task logs nothing.
  EXPECT_FALSE(s.startTask(guarded(&log)));
  engine.runFor(11, 1);
  EXPECT_TRUE(log.empty()) << "the task never ran";
}

}  // namespace
}  // namespace verbora::engine
