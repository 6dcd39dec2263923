// Tournament progress: saved per found word, restored with its colours in
// found order, cleared on finish and on skip, never written in other modes.

#include "BoardFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "wordsearch/FoundMark.h"
#include "wordsearch/ProgressKeys.h"
#include "wordsearch/SetSelectSpelling.h"

namespace verbora::testing {
namespace {

using Progress = BoardFixture;

const std::vector<int> kPlanet{1, 2, 3, 4, 5, 10};
const std::vector<int> kComet{15, 20, 19, 18, 13};
const std::vector<int> kOrbit{6, 7, 8, 9, 14};

bool hasCellKeys(io::Prefs& prefs, int number) {
  using namespace ProgressKeys;
  const std::string n = std::to_string(number);
  for (std::string_view suffix :
       {kHori, kVerti, kImgHori, kImgVerti, kImgHoriVisible, kImgVertiVisible}) {
    if (prefs.hasKey(cellKey(n, suffix))) return true;
  }
  return false;
}

TEST_F(Progress, RestoresFoundWordsInFoundOrderColours) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level);
  trace(kComet);
  trace(kPlanet);
  EXPECT_EQ(prefs().getString(ProgressKeys::kSaveData), "2,0,");
  EXPECT_TRUE(hasCellKeys(prefs(), 13));
  EXPECT_EQ(prefs().getString(ProgressKeys::cellKey("1", ProgressKeys::kHori)), "0,0.5")
      << "P is joined to the right";

  reopen(level, GameMode::Tournament, 3);
  EXPECT_TRUE(row(2).wordCorrectHint);
  EXPECT_TRUE(row(0).wordCorrectHint);
  EXPECT_FALSE(row(1).wordCorrectHint);
  EXPECT_EQ(cell(13).BgImgVertical->color(), game().WordColor[0]);
  EXPECT_EQ(cell(1).BgImgVertical->color(), game().WordColor[1]);
  EXPECT_TRUE(cell(1).WordCorrect);
  EXPECT_FALSE(cell(6).WordCorrect);
  EXPECT_EQ(game().completeWord, 2);
  EXPECT_EQ(game().CurrentColorNumber, 2);
  EXPECT_EQ(cell(2).piecePicture(MouseDetect::Piece::Horizontal), game().SetImg[2])
      << "the saved picture is restored";
  EXPECT_FALSE(cell(1).isPiecePlain(MouseDetect::Piece::Horizontal))
      << "the saved joint is restored";

  run(2.2);
  EXPECT_EQ(game().SimpleScroll->currentPanel(), 1) << "the carousel moves past the found row 0";
  trace(kOrbit);
  EXPECT_EQ(cell(6).BgImgVertical->color(), game().WordColor[2]);
}

// The remaining-words label counts the words still missing: on a new board,
// after every find and after a restore (whatever count the record holds).
TEST_F(Progress, TheRemainingWordsLabelCountsTheWordsStillMissing) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level);
  EXPECT_EQ(game().RemainingWord->text(), "6");
  trace(kComet);
  EXPECT_EQ(game().RemainingWord->text(), "5");
  trace(kPlanet);
  EXPECT_EQ(game().RemainingWord->text(), "4");
  prefs().setInt(ProgressKeys::kRemainingword, 9);  // a count that no longer matches
  reopen(level, GameMode::Tournament, 3);
  EXPECT_EQ(game().RemainingWord->text(), "4");
  trace(kOrbit);
  EXPECT_EQ(game().RemainingWord->text(), "3");
}

// Paid reveals and wrong traces are kept with the saved progress: leaving
// and reopening neither loses what was paid for nor forgives a wrong trace.
// A record written before these fields existed still loads, without them.
TEST_F(Progress, PaidRevealsAndWrongTracesSurviveLeavingTheLevel) {
  const LevelData level = loadFixture("level_5x6.json");
  auto view = [this](int index) {
    game().SimpleScroll->goToPanel(index);
    run(0.6);
  };
  auto stripLabels = [this] {
    std::vector<std::string> labels;
    for (SetSelectSpelling* tile : strip().tiles()) labels.push_back(tile->label());
    return labels;
  };
  startLevel(level);
  data().PowerHint = 1;
  data().PowerBomb = 1;
  trace({6, 7});
  trace({11, 12});
  EXPECT_EQ(data().WrongWord, 2);
  game().CompassOption();  // PLANET: its first cell
  view(3);                 // MOON
  game().Lens();
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "", "", "N"}));

  data().WrongWord = 0;  // the map resets it when a level is opened
  reopen(level, GameMode::Tournament, 3);
  EXPECT_EQ(data().WrongWord, 2) << "three stars are not won back by leaving";
  EXPECT_TRUE(cell(1).CompassWordSelect);
  EXPECT_FALSE(cell(2).CompassWordSelect);
  EXPECT_EQ(data().PowerHint, 0);
  EXPECT_EQ(data().PowerBomb, 0);
  view(3);
  EXPECT_EQ(stripLabels(), (std::vector<std::string>{"M", "", "", "N"}))
      << "the paid Lens letters are back";
  trace({6, 7});
  EXPECT_EQ(data().WrongWord, 3);

  // The same record without the new fields.
  prefs().deleteKey(ProgressKeys::kRevealData);
  prefs().deleteKey(ProgressKeys::kWrongAttempts);
  reopen(level, GameMode::Tournament, 3);
  EXPECT_EQ(data().WrongWord, 0);
  EXPECT_FALSE(cell(1).CompassWordSelect);
  trace(kPlanet);
  EXPECT_EQ(game().completeWord, 1);
}

// Every found word carries its number in the found order on its cells and
// its row, so words are told apart without colour; a restore keeps them.
TEST_F(Progress, FoundWordsAreNumberedOnTheirCellsAndRows) {
  const LevelData level = loadFixture("level_5x6.json");
  auto expectMarks = [this](const std::vector<int>& cells, int rowIndex, int number) {
    for (int n : cells) EXPECT_EQ(foundMarkOf(cell(n).node()), number) << "cell " << n;
    EXPECT_EQ(foundMarkOf(row(rowIndex).node()), number) << "row " << rowIndex;
  };
  startLevel(level);
  trace(kComet);
  trace(kPlanet);
  run(2.0);
  expectMarks(kComet, 2, 1);
  expectMarks(kPlanet, 0, 2);
  EXPECT_EQ(foundMarkOf(cell(6).node()), 0) << "ORBIT is not found";
  EXPECT_EQ(foundMarkOf(row(1).node()), 0);
  reopen(level, GameMode::Tournament, 3);
  expectMarks(kComet, 2, 1);
  expectMarks(kPlanet, 0, 2);
}

TEST_F(Progress, AFinishedLevelLeavesNothingBehind) {
  const LevelData level = loadFixture("level_two_words.json");
  startLevel(level);
  trace({1, 2, 3});
  EXPECT_TRUE(prefs().hasKey(ProgressKeys::kSaveData));
  trace({6, 5, 4});
  EXPECT_FALSE(prefs().hasKey(ProgressKeys::kSaveData));
  EXPECT_FALSE(prefs().hasKey(ProgressKeys::kProgress));
  EXPECT_FALSE(prefs().hasKey(ProgressKeys::kRemainingword));
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(hasCellKeys(prefs(), n)) << n;
  run(6.0);
  EXPECT_EQ(m_screen.levelCompleteCount, 1);
}

TEST_F(Progress, OtherModesNeitherWriteNorEraseTheTournamentRecord) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level);
  trace(kComet);
  const std::string saved = prefs().getString(ProgressKeys::kSaveData);

  const LevelData other = loadFixture("level_two_words.json");
  for (GameMode mode : {GameMode::Event, GameMode::DailyChallenge, GameMode::Online}) {
    reopen(other, mode, 3);
    EXPECT_FALSE(row(0).wordCorrectHint) << "nothing is restored outside tournaments";
    trace({1, 2, 3});
    trace({6, 5, 4});
    EXPECT_EQ(prefs().getString(ProgressKeys::kSaveData), saved);
    EXPECT_TRUE(hasCellKeys(prefs(), 13));
    EXPECT_FALSE(hasCellKeys(prefs(), 1)) << "the words found here were not saved";
  }
}

TEST_F(Progress, SkipDeletesTheMissingWordsKeys) {
  const LevelData level = loadFixture("level_5x6.json");
  startLevel(level, GameMode::Tournament, 6);
  trace(kComet);
  run(2.5);
  data().totalCoin = 300;
  game().SkipLevelObj();
  EXPECT_FALSE(prefs().hasKey(ProgressKeys::kSaveData));
  EXPECT_FALSE(hasCellKeys(prefs(), 1));
}

}  // namespace
}  // namespace verbora::testing
