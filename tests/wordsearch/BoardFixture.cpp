/*
 * Gives a test its own board on a throwaway settings file and turns cell numbers into pointer
 * gestures. The constructor wires up settings, random source, data controller and board in that
 * order. startLevel then puts the level into the data controller before GameStart runs, so cells
 * and rows can be looked up only after it. Gestures go through the engine's pointer router at a
 * cell's world centre, not straight to the cell.
 */
#include "BoardFixture.h"

#include "core/ActionsContainer.h"
#include "engine/core/Node.h"
#include "engine/core/PointerRouter.h"
#include "wordsearch/SetSelectSpelling.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace verbora::testing {

LevelData loadFixture(const std::string& fileName) {
  std::ifstream in(std::string(VERBORA_SOURCE_DIR) + "/tests/wordsearch/fixtures/" + fileName);
  std::stringstream text;
  text << in.rdbuf();
  LevelData level;
  std::string error;
  // A failed parse is recorded but does not stop the test; the level is returned as the parser
  // left it.
  EXPECT_TRUE(io::fromJson(text.str(), level, &error)) << fileName << ": " << error;
  return level;
}

BoardFixture::BoardFixture() {
  // The process id separates test programs running side by side, the counter separates fixtures
  // within one: the second in process 4711 gets verbora-ws-4711-1.sqlite.
  static std::atomic<int> counter{0};
  m_prefsPath =
      std::filesystem::temp_directory_path() /
      ("verbora-ws-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".sqlite");
  std::filesystem::remove(m_prefsPath);
  m_prefs = std::make_unique<io::Prefs>(m_prefsPath);
  // The shared instance points at a member, so the destructor has to clear it before the member
  // goes.
  io::Random::setInstance(&m_random);
  m_data = &m_engine.createNode("DataController").addComponent<DataController>(*m_prefs);
  // Enough coins that the opening hints do not put the coins-short prompt
  // over the board.
  m_data->totalCoin = 1000;
  m_board = buildDefaultBoard(m_engine.canvas(), m_prefs.get());
  m_ready = ActionsContainer::onGameReadyToPlay.subscribe([this] { ++m_readyCount; });
  m_engine.frame(1.0 / 60.0);
}

BoardFixture::~BoardFixture() {
  m_ready.reset();
  io::Random::setInstance(nullptr);
}

void BoardFixture::startLevel(const LevelData& level, GameMode mode, int playLevel) {
  m_data->questionBank = level;
  m_data->gamemode = mode;
  m_data->gametype = GameType::Verbora;
  m_data->currentPlayLevel = playLevel;
  game().GameStart();
  m_engine.frame(1.0 / 60.0);
}

void BoardFixture::startFixture(const std::string& fileName, GameMode mode, int playLevel) {
  startLevel(loadFixture(fileName), mode, playLevel);
}

// Settings and data controller outlive the old board, so coins and counts carry over. Cell and row
// references taken earlier belong to the destroyed board.
void BoardFixture::reopen(const LevelData& level, GameMode mode, int playLevel) {
  m_board.root->destroy();
  m_engine.frame(1.0 / 60.0);
  m_board = buildDefaultBoard(m_engine.canvas(), m_prefs.get());
  m_engine.frame(1.0 / 60.0);
  startLevel(level, mode, playLevel);
  game().PlayGame();
}

MouseDetect& BoardFixture::cell(int number) {
  MouseDetect* c = game().cellByNumber(number);
  if (!c) throw std::runtime_error("no cell " + std::to_string(number));
  return *c;
}

HintScript& BoardFixture::row(int index) {
  HintScript* r = game().hintRow(index);
  if (!r) throw std::runtime_error("no row " + std::to_string(index));
  return *r;
}

void BoardFixture::press(int number) {
  m_engine.pointer().pressAt(cell(number).node().worldCenter());
}

void BoardFixture::moveOnto(int number) {
  m_engine.pointer().moveTo(cell(number).node().worldCenter());
}

void BoardFixture::release() { m_engine.pointer().release(); }

// Needs at least one cell. No frame runs here, so timed effects need run() afterwards.
void BoardFixture::trace(const std::vector<int>& cells) {
  press(cells.front());
  for (std::size_t i = 1; i < cells.size(); ++i) moveOnto(cells[i]);
  release();
}

std::vector<int> BoardFixture::trailNumbers() {
  std::vector<int> numbers;
  for (MouseDetect* c : game().trail()) numbers.push_back(std::stoi(c->AllOverNumber));
  return numbers;
}

std::string BoardFixture::stripLetters() {
  std::string letters;
  for (SetSelectSpelling* tile : strip().tiles()) letters += tile->node().name();
  return letters;
}

}  // namespace verbora::testing
