// The extra-word list: how lines become words, the worker thread's hand-off
// to the main thread, and a panel closed while the load still runs.

#include "crossword/LoadExtraWordsWorker.h"
#include "tests/crossword/CrosswordFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace verbora::Tessarel {
namespace {

TEST(ExtraWordListTest, LineEndsCaseAndSpacesCollapse) {
  WordSet unix = LoadExtraWordsWorker::parseWordList("Word\nword\n  tea \n\nAnt");
  WordSet windows = LoadExtraWordsWorker::parseWordList("Word\r\nword\r\n\ttea\r\n\r\nAnt\r\n");
  EXPECT_EQ(unix, windows);
  EXPECT_EQ(unix, (WordSet{"word", "tea", "ant"}));
  // Blank lines never make the empty word valid.
  EXPECT_EQ(unix.count(""), 0u);
}

TEST(ExtraWordListTest, WorkerRunsOnItsThreadAndHandsOverOnlyWhenDone) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "w" + std::to_string(i) + "\r\n";
  LoadExtraWordsWorker worker(text);
  bool calledBack = false;
  worker.OnStopped = [&calledBack] { calledBack = true; };
  EXPECT_EQ(worker.takeWords(), nullptr) << "nothing to take before the job ran";
  std::thread thread([&worker] { worker.Run(); });
  // Poll the way the controller does, from this thread.
  std::unique_ptr<WordSet> words;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!worker.Stopped() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  thread.join();
  ASSERT_TRUE(worker.Stopped());
  EXPECT_TRUE(calledBack);
  EXPECT_FLOAT_EQ(worker.Progress(), 1.0f);
  words = worker.takeWords();
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->size(), 20000u);
  EXPECT_EQ(words->count("w19999"), 1u);
}

TEST(ExtraWordListTest, StoppedEarlyGivesNoPartialSet) {
  std::string text(4'000'000, 'a');
  for (std::size_t i = 7; i < text.size(); i += 8) text[i] = '\n';
  LoadExtraWordsWorker worker(text);
  worker.Stop();  // before the job starts: Begin runs, DoWork never does
  std::thread thread([&worker] { worker.Run(); });
  thread.join();
  EXPECT_TRUE(worker.Stopped());
  EXPECT_EQ(worker.takeWords(), nullptr);
}

using ControllerLoadTest = testing::CrosswordFixture;

TEST_F(ControllerLoadTest, WordsOffTheBoardAreWrongUntilTheSetArrives) {
  open(1);
  // The set may already be in; judge only if it is not, then wait for it.
  if (!controller().allWords()) {
    EXPECT_EQ(controller().OnWordSelected("ACT"), GameController::Verdict::Wrong);
  }
  waitForExtraWords();
  const WordSet& words = *controller().allWords();
  EXPECT_EQ(words.count("act"), 1u);
  EXPECT_EQ(words.count("eat"), 1u);
  EXPECT_EQ(controller().OnWordSelected("ACT"), GameController::Verdict::ExtraWord);
}

TEST(ControllerLifetimeTest, ClosingThePanelDuringTheLoadJoinsTheWorker) {
  // A large list keeps the worker busy while the panel goes away; the
  // controller must stop and join it (ASan/TSan builds catch a leak or a
  // use after free here).
  engine::Engine engine;
  auto& node = engine.createNode("Panel");
  auto prefsPath =
      std::filesystem::temp_directory_path() / ("verbora-cw-life-" + std::to_string(::getpid()));
  {
    io::Prefs prefs(prefsPath);
    auto& controller = node.addComponent<GameController>(prefs);
    for (int i = 0; i < 300000; ++i) controller.wordFile += "word" + std::to_string(i) + "\n";
    engine.frame(1.0 / 60.0);
    node.destroy();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(GameController::Instance(), nullptr);
  }
  std::filesystem::remove(prefsPath);
}

}  // namespace
}  // namespace verbora::Tessarel
