// The dictionary from the game screen: it offers only the words found so
// far, and with none found the Dict button opens nothing.

#include "wordsearch/GameScene.h"

#include "services/Dictionary.h"
#include "tests/leagues/LoopFixture.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameManager.h"

#include <fstream>
#include <sstream>

namespace verbora::testing {
namespace {

// Plays a level from a fixture file on the game scene and checks what showDictionary does before
// and after a word is found. The constructor reads the level and puts it into the shared data, so
// it is in place when the test builds the scene. Look-ups are observed as requests on the
// fixture's transport.
class DictionaryScreenTest : public LoopTest {
 protected:
  DictionaryScreenTest() {
    std::ifstream file(std::string(VERBORA_SOURCE_DIR) +
                       "/tests/wordsearch/fixtures/level_two_words.json");
    std::stringstream text;
    text << file.rdbuf();
    // EXPECT is used here because gtest's fatal ASSERT macros return a void expression, which a
    // constructor cannot do.
    EXPECT_TRUE(io::fromJson(text.str(), level));
    data->gamemode = GameMode::Tournament;
    data->gametype = GameType::Verbora;
    data->questionBank = level;
    data->currentPlayLevel = level.level;
  }
  LevelData level;
};

TEST_F(DictionaryScreenTest, OnlyFoundWordsAreOfferedAndNoneFoundOpensNothing) {
  GameScene scene = buildGameScene(engine.canvas(), *prefs);
  run(0.5);
  GameActivityManager& screen = *scene.activity;
  GameManager& board = *scene.board.game;
  ASSERT_GT(board.hintRowCount(), 0);

  screen.showDictionary(true);
  EXPECT_FALSE(screen.dictionary->activeSelf());
  EXPECT_TRUE(transport.callsTo("/dictionary/").empty());

  Autoplayer finger(engine, board, level);
  finger.traceCells({6, 5, 4});  // SKY, the level's second word
  run(2.0);
  screen.showDictionary(true);
  ASSERT_TRUE(screen.dictionary->activeSelf());
  ASSERT_NE(Dictionary::Instance(), nullptr);
  EXPECT_EQ(Dictionary::Instance()->totalWords, std::vector<std::string>{"SKY"});
  auto lookUps = transport.callsTo("/dictionary/");
  ASSERT_EQ(lookUps.size(), 1u);
  // The last four characters are enough: the slash shows that SKY is the whole final path segment.
  EXPECT_EQ(lookUps[0]->url.substr(lookUps[0]->url.size() - 4), "/SKY");

  screen.showDictionary(false);
  EXPECT_FALSE(screen.dictionary->activeSelf());
}

}  // namespace
}  // namespace verbora::testing
