// The game screen from a built board to the level-complete panel, headless,
// on the loop fixture's fakes.

#include "wordsearch/GameScene.h"

#include "core/SettingsKeys.h"
#include "crossword/GameController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/LeagueFinish.h"
#include "leagues/RankEffect.h"
#include "tests/leagues/LoopFixture.h"
#include "wordsearch/Autoplayer.h"
#include "wordsearch/GameActivityManager.h"
#include "wordsearch/GameManager.h"
#include "wordsearch/LevelComplete.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace verbora::testing {
namespace {

// Each test fills the shared data object, builds a game scene from it, advances frames and then
// reads the widgets, the stored preferences or the requests kept by the fake transport. Mode, type
// and question bank are set before buildGameScene. A finished level takes two steps:
// solveToTheAdvertisement leaves a callback in ads.full, and closeAdvertisement runs it, which
// brings up the level-complete panel. Preferences, data and recorded calls outlive a scene, so
// tests that loop over cases reset what the previous case left there.
LevelData fixtureLevel() {
  std::ifstream file(std::string(VERBORA_SOURCE_DIR) +
                     "/tests/wordsearch/fixtures/level_two_words.json");
  std::stringstream text;
  text << file.rdbuf();
  LevelData level;
  // EXPECT rather than ASSERT, because ASSERT macros work only in functions that return void.
  // After a failed parse the test is marked as failed but still goes on with whatever level holds.
  EXPECT_TRUE(io::fromJson(text.str(), level));
  return level;
}

class GameScreenTest : public LoopTest {
 protected:
  GameScreenTest() {
    level = fixtureLevel();
    data->gamemode = GameMode::Tournament;
    data->gametype = GameType::Verbora;
    data->questionBank = level;
    data->currentPlayLevel = level.level;
    data->currentLeagueLevel = level.level;
    // The player is ninth of ten with 300 points. A win of 10 + 5 gives 315, which passes the 310
    // above but not the 320, so a flawless level moves the row by exactly one place.
    api->usersLeaderboardData.all_league_data =
        ranking({900, 800, 700, 600, 500, 400, 320, 310, 300, 50}, 9);
  }

  // The half second of frames lets the board fill its rows before a test touches it. The result
  // refers to the fixture's own scene member, which the next call overwrites.
  GameScene& open() {
    scene = buildGameScene(engine.canvas(), *prefs);
    run(0.5);
    return scene;
  }
  // This accessor and the next dereference pointers of the scene built last, so a test must build
  // one before using either.
  GameManager& board() { return *scene.board.game; }
  GameActivityManager& activity() { return *scene.activity; }

  // Traces every word and waits for the finish animation to ask for the
  // full-screen advertisement; true when it did.
  bool solveToTheAdvertisement() {
    // ads.full has to be empty on entry: a callback left from an earlier level would end the wait
    // at once and count as this level's request. The frame limit turns a finish that never asks
    // into false instead of an endless loop.
    Autoplayer player(engine, board(), level);
    player.solve();
    for (int i = 0; i < 600 && ads.full.empty(); ++i) frame();
    return !ads.full.empty();
  }
  void closeAdvertisement() {
    // The callback is moved out and its entry erased before it runs, so it may queue another
    // advertisement without disturbing the element being called. front() needs an entry, so call
    // this only after solveToTheAdvertisement returned true.
    auto close = std::move(ads.full.front());
    ads.full.erase(ads.full.begin());
    close(true);
  }

  LevelData level;
  GameScene scene;
};

// The x2 offers pay through a rewarded advertisement, so they show only
// while advertising is on; the screens ask the advertising port.
TEST_F(GameScreenTest, TheX2OffersShowOnlyWhileAdvertisingIsOn) {
  for (bool on : {true, false}) {
    ads.on = on;
    GameScene& built = open();
    EXPECT_EQ(built.levelComplete->x2Btn->node().activeSelf(), on) << on;
    EXPECT_EQ(built.leagueFinish->x2Btn->node().activeSelf(), on) << on;
    // Both passes build on the engine's one canvas, so the first screen is destroyed and a few
    // frames run before the second is built.
    if (engine::Node* screen = built.activity ? &built.activity->node() : nullptr)
      screen->destroy();
    run(0.1);
  }
}

// No wrong word gives three stars and 10 + 5 coins; two wrong words give two stars and the 10
// alone. Each case gets its own holder node, so that destroying it removes the whole scene before
// the next case.
TEST_F(GameScreenTest, StarsAndCoinsFollowTheWrongAttempts) {
  struct Case {
    int wrong;
    int stars;
    std::vector<int> payments;
  };
  for (const Case& c : {Case{0, 3, {10, 5}}, Case{2, 2, {10}}}) {
    SCOPED_TRACE(c.wrong);
    content.added.clear();
    transport.calls.clear();
    engine::Node& holder = engine.createNode("Holder");
    holder.stretchToParent();
    scene = buildGameScene(holder, *prefs);
    run(0.5);
    ASSERT_GT(board().hintRowCount(), 0);
    // The count is written directly instead of tracing wrong words, and before the solve, because
    // stars and bonus are settled when the level finishes.
    data->WrongWord = c.wrong;
    ASSERT_TRUE(solveToTheAdvertisement());
    // The default of -1 tells a missing key apart from a stored star count.
    EXPECT_EQ(prefs->getInt(SettingsKeys::levelStarKey(level.level), -1), c.stars);
    // The card shows the stars it stored and says what each amount is for.
    LevelComplete& card = *scene.levelComplete;
    ASSERT_TRUE(card.starsImg);
    EXPECT_TRUE(card.starsImg->node().activeSelf());
    EXPECT_EQ(card.starsImg->picture(), "stars_" + std::to_string(c.stars));
    EXPECT_EQ(card.bonusCaptionTxt->text(), "No wrong words");
    EXPECT_EQ(card.winCoinTxt->text(), "+10");
    EXPECT_EQ(card.bonusCoinTxt->text(), c.stars == 3 ? "+5" : "+0");
    EXPECT_TRUE(activity().isGameComplete);
    int total = 0;
    for (int paid : c.payments) total += paid;
    // The whole level goes to the server as one result at once: coins,
    // league points and the next map position under one key.
    auto updates = profileUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].total_stars, std::to_string(total));
    EXPECT_EQ(updates[0].league_1, std::to_string(total));
    EXPECT_EQ(updates[0].league_level, std::to_string(level.level + 1));
    EXPECT_EQ(updates[0].current_league, "");
    // The win, then the bonus, a second apart, count on the screen only:
    // nothing more is sent for them.
    const int coinsBefore = data->totalCoin;
    run(2.05);
    EXPECT_EQ(data->totalCoin, coinsBefore + c.payments[0]);
    run(1.0);
    EXPECT_EQ(data->totalCoin, coinsBefore + total);
    EXPECT_TRUE(content.added.empty());
    EXPECT_EQ(profileUpdates().size(), 1u);
    transport.answerAll(200, R"({"status":"success"})");
    closeAdvertisement();
    EXPECT_TRUE(activity().levelComplete->activeSelf());
    EXPECT_EQ(prefs->getInt(SettingsKeys::kLevelFinishAnimation), 1);
    // Closing the advertisement stored 1 here, and the preferences outlive the scene, so the flag
    // is cleared before the next case.
    prefs->setInt(SettingsKeys::kLevelFinishAnimation, 0);
    holder.destroy();
    frame();
  }
}

// In the ordinary case league 2 is paid into league_2. In the endless case the points go to
// league_1 although currentLeague is 3. The member pointer in each case picks the field to
// compare.
TEST_F(GameScreenTest, ABonusLevelPaysFiftyIntoTheCurrentLeaguesField) {
  struct Case {
    bool endless;
    int league;
    std::string User_detail::*field;
  };
  for (const Case& c :
       {Case{false, 2, &User_detail::league_2}, Case{true, 3, &User_detail::league_1}}) {
    SCOPED_TRACE(c.league);
    transport.calls.clear();
    data->gamemode = GameMode::Bonus;
    data->gametype = GameType::Crossword;
    data->isInfiteLeague = c.endless;
    data->currentLeague = c.league;
    engine::Node& holder = engine.createNode("Holder");
    scene = buildGameScene(holder, *prefs);
    run(0.5);
    EXPECT_TRUE(activity().type_1->activeSelf());
    EXPECT_FALSE(activity().type_3->activeSelf());
    // Removing the key first means that its absence afterwards shows showLevelComplete stored no
    // stars.
    prefs->deleteKey(SettingsKeys::levelStarKey(level.level));
    // With no extra words counted, the update must carry exactly "50".
    data->totalBonus = 0;
    activity().showLevelComplete();
    EXPECT_FALSE(prefs->hasKey(SettingsKeys::levelStarKey(level.level)));
    EXPECT_FALSE(scene.levelComplete->starsImg->node().activeSelf())
        << "a crossword earns no stars";
    EXPECT_EQ(scene.levelComplete->bonusCaptionTxt->text(), "Extra words");
    auto updates = profileUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].*c.field, "50");
    EXPECT_EQ(updates[0].total_stars, "50");
    transport.answerAll(200, R"({"status":"success"})");
    holder.destroy();
    frame();
  }
}

// A bonus level opens the crossword panel on the shipped catalogue (here the
// crossword module's sample files) and a word-search game builds none.
TEST_F(GameScreenTest, ABonusLevelOpensTheCrosswordFromTheContentFolder) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder; the
  // removal below clears leftovers from an earlier process with the same id.
  const fs::path content = fs::temp_directory_path() / ("verbora_cw_" + std::to_string(::getpid()));
  fs::remove_all(content);
  fs::create_directories(content);
  fs::copy(fs::path(VERBORA_SOURCE_DIR) / "tests/crossword/data", content / "crossword",
           fs::copy_options::recursive);
  // The word list is also needed at the top of the content folder, beside the crossword folder and
  // not only inside it.
  fs::copy_file(content / "crossword/extra_words.txt", content / "extra_words.txt");
  ::setenv("VERBORA_CONTENT_DIR", content.c_str(), 1);

  data->gamemode = GameMode::Bonus;
  data->gametype = GameType::Crossword;
  engine::Node& holder = engine.createNode("Holder");
  scene = buildGameScene(holder, *prefs);
  run(0.5);
  ASSERT_TRUE(scene.crossword.controller);
  // The sample catalogue is too small for the level the game draws, so this
  // checks that the catalogue was read from the content folder.
  EXPECT_EQ(scene.crossword.controller->packInfos.size(), 1u);
  holder.destroy();
  frame();

  data->gamemode = GameMode::Tournament;
  data->gametype = GameType::Verbora;
  engine::Node& wordSearch = engine.createNode("WordSearchHolder");
  scene = buildGameScene(wordSearch, *prefs);
  run(0.5);
  EXPECT_FALSE(scene.crossword.controller);
  wordSearch.destroy();
  frame();

  ::unsetenv("VERBORA_CONTENT_DIR");
  fs::remove_all(content);
}

TEST_F(GameScreenTest, LeavingMidLevelRecordsItButNotAfterThePanelOpened) {
  for (bool finished : {false, true}) {
    SCOPED_TRACE(finished);
    // Zero stands for no record, so the first pass's stored level cannot be mistaken for one
    // written by the second.
    storage->playerStoreData.storeGame.id = 0;
    prefs->setInt(SettingsKeys::kLevelFinishAnimation, 0);
    open();
    if (finished) {
      ASSERT_TRUE(solveToTheAdvertisement());
      closeAdvertisement();
    }
    activity().onBackBtn();
    EXPECT_TRUE(activity().leaveRoomConfirmObj->activeSelf());
    activity().onConfirmation(true);
    // Leaving midway stores the level's number so that it can be resumed; after the panel opened
    // the level is over and the record stays at 0. The home scene is requested in both cases.
    EXPECT_EQ(storage->playerStoreData.storeGame.id, finished ? 0 : level.level);
    EXPECT_EQ(engine.scenes().pendingScene(), Scenes::kHomeIndex);
    frame();  // the home scene replaces the game scene
  }
}

TEST_F(GameScreenTest, AFailedBackgroundDownloadShowsARetryAndTriesAgain) {
  data->questionBank.image_url = "http://pictures.test/level3.png";
  std::vector<std::string> registered;
  engine::Node& holder = engine.createNode("Holder");
  scene = buildGameScene(holder, *prefs);
  activity().registerPicture = [&](const std::string& name, const std::string&) {
    registered.push_back(name);
    return true;
  };
  run(0.1);
  auto first = transport.callsTo("pictures.test");
  ASSERT_EQ(first.size(), 1u);
  first[0]->finish(io::WebResult::ConnectionError, 0, "", "refused");
  run(0.1);
  EXPECT_TRUE(activity().bgRetryObj->activeSelf());
  // The board waits for its background: no rows exist until the picture has arrived.
  EXPECT_EQ(board().hintRowCount(), 0);
  run(2.0);
  auto calls = transport.callsTo("pictures.test");
  // The list still holds the failed request, so two entries mean one retry, and calls[1] is that
  // retry.
  ASSERT_EQ(calls.size(), 2u);
  calls[1]->finish(io::WebResult::Success, 200, "png bytes");
  run(0.2);
  EXPECT_FALSE(activity().bgRetryObj->activeSelf());
  EXPECT_TRUE(activity().bgScrollStart);
  // One entry only: the failed attempt registered nothing.
  EXPECT_EQ(registered, std::vector<std::string>{"level_bg_3"});
  EXPECT_GT(board().hintRowCount(), 0);
}

TEST_F(GameScreenTest, TheRankingMovesThePlayersRowThenFreesTheButtons) {
  open();
  LevelComplete& result = *scene.levelComplete;
  EXPECT_EQ(data->allLeagueCoin, 300);
  LeaderboardPlayer* own = result.rowForPlace(9);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(solveToTheAdvertisement());
  EXPECT_FALSE(result.nextButton->interactable());
  closeAdvertisement();
  run(12);
  EXPECT_EQ(data->allLeagueCoin, 315);
  EXPECT_EQ(result.scrollEffect->currentIndex, 8);
  // The same row object that stood at place 9 is now found at place 8, so the row itself moved and
  // was not just relabelled.
  EXPECT_EQ(result.rowForPlace(8), own);
  EXPECT_EQ(own->pointsText(), "315");
  EXPECT_EQ(own->getCurrentRank(), 8);
  EXPECT_TRUE(result.nextButton->interactable());
  EXPECT_TRUE(result.x2Btn->interactable());
}

}  // namespace
}  // namespace verbora::testing
