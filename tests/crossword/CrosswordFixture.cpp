/*
 * Builds the surroundings of a crossword test and takes them down again. The constructor wires the
 * panel's host hooks to the fixture's own counters and lists, then runs one frame so that the
 * controller has started before the test body. Tests call open to load a level, and
 * waitForExtraWords before relying on the word list.
 */
#include "tests/crossword/CrosswordFixture.h"

#include "core/ActionsContainer.h"
#include "crossword/Catalogue.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

namespace verbora::Tessarel::testing {

std::filesystem::path dataFolder() {
  return std::filesystem::path(VERBORA_SOURCE_DIR) / "tests" / "crossword" / "data";
}

std::string levelText(const std::string& fileName) {
  std::string text;
  // A fatal ASSERT does not compile in a function that returns a value, so EXPECT reports an
  // unreadable file.
  EXPECT_TRUE(readTextFile(dataFolder() / "levels" / fileName, text)) << fileName;
  return text;
}

CrosswordFixture::CrosswordFixture() {
  static std::atomic<int> counter{0};
  // Process id plus counter keeps the settings apart between tests in one process and between test
  // processes running side by side.
  m_prefsPath =
      std::filesystem::temp_directory_path() /
      ("verbora-cw-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".sqlite");
  std::filesystem::remove(m_prefsPath);
  m_prefs = std::make_unique<io::Prefs>(m_prefsPath);
  // Must precede building the panel, since the controller draws its level number from this
  // generator.
  io::Random::setInstance(&m_random);
  m_data = &m_engine.createNode("DataController").addComponent<DataController>(*m_prefs);
  m_data->totalCoin = 1000;
  m_ready = ActionsContainer::onGameReadyToPlay.subscribe([this] { ++readyEvents; });

  CrosswordPanelOptions options;
  options.catalogueFolder = dataFolder();
  options.wordListFile = dataFolder() / "extra_words.txt";
  options.prefs = m_prefs.get();
  options.host.playSound = [this](const std::string& tag) { sounds.push_back(tag); };
  options.host.playClick = [this] { sounds.push_back("click"); };
  options.host.showLevelComplete = [this] { ++levelCompleteCalls; };
  options.host.setDictionaryWords = [this](const std::vector<std::string>& words) {
    dictionaryWords = words;
  };
  m_panel = buildCrosswordPanel(m_engine.canvas(), options);
  // The first frame runs the controller's start: the drawn number (200 to
  // 599) lies beyond the four sample levels, so no level opens yet.
  m_engine.frame(1.0 / 60.0);
}

CrosswordFixture::~CrosswordFixture() {
  m_ready.reset();
  // The global pointer refers to a member, so it is cleared before that member is destroyed.
  io::Random::setInstance(nullptr);
  // The settings stay open until the engine (declared after them) is gone;
  // an open file can be unlinked.
  std::filesystem::remove(m_prefsPath);
}

void CrosswordFixture::waitForExtraWords() {
  // The list comes from a worker thread, so the limit is real time, not simulated frame time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!controller().allWords() && std::chrono::steady_clock::now() < deadline)
    m_engine.frame(1.0 / 60.0);
  ASSERT_NE(controller().allWords(), nullptr) << "the extra-word list never arrived";
}

void CrosswordFixture::open(int gameLevelNumber) {
  ASSERT_TRUE(controller().StartLevel(gameLevelNumber));
  m_engine.frame(1.0 / 60.0);
}

}  // namespace verbora::Tessarel::testing
