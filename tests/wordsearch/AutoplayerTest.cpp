// A whole level solved through pointer events only.

#include "BoardFixture.h"

#include "wordsearch/Autoplayer.h"

namespace verbora::testing {
namespace {

using Autoplay = BoardFixture;

TEST_F(Autoplay, SolvesTheEightByEightLevel) {
  const LevelData level = loadFixture("level_8x8.json");
  startLevel(level, GameMode::Tournament, 12);
  Autoplayer player(engine(), game(), level);
  // The player's own tally has to agree with the game's counter, with no wrong word registered on
  // the way.
  EXPECT_EQ(player.solve(), 10);
  EXPECT_EQ(game().completeWord, 10);
  EXPECT_EQ(data().WrongWord, 0);
  for (MouseDetect* c : game().cells()) EXPECT_TRUE(c->WordCorrect) << c->AllOverNumber;
  run(6.0);
  // Checked only after the game has run on, and exactly 1, so a repeated completion would fail
  // too.
  EXPECT_EQ(m_screen.levelCompleteCount, 1);
}

TEST_F(Autoplay, PaletteIndexWrapsWhenTheLastWordIsFound) {
  const LevelData level = loadFixture("level_5x6.json");
  m_board.game->WordColor.resize(6);  // exactly as many colours as rows
  m_board.game->TextColor.resize(6);
  startLevel(level);
  Autoplayer player(engine(), game(), level);
  player.solve();
  EXPECT_EQ(game().completeWord, 6);
  // Six words use up colours 0 to 5; the index then returns to 0, because 6 would lie past the end
  // of WordColor.
  EXPECT_EQ(game().CurrentColorNumber, 0);
}

}  // namespace
}  // namespace verbora::testing
