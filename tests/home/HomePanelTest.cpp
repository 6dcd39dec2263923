/*
 * Builds the home scene on the test loop and checks what the level map, the header, the tab bar
 * and the league ranges show for a given player position. A test first puts levels, position and
 * settings in place, then builds the scene, lets frames run and reads the nodes, the data and the
 * raised events. That order matters, because the map drawn depends on the position and on whether
 * a return animation was requested. The return tests play the step from a won level to the next
 * and compare its end with positionAfterWin(), which they take before the map moves the position
 * on. The league tests go through onInitSetup(), which derives ranges and current league from the
 * content and the account's level.
 */
#include "home/HomePanel.h"

#include "core/ActionsContainer.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/ScrollView.h"
#include "home/HomeScene.h"
#include "home/Level.h"
#include "home/NavigationBar.h"
#include "leagues/LeaderboardManager.h"
#include "tests/leagues/LoopFixture.h"

namespace verbora::testing {
namespace {

class HomePanelTest : public LoopTest {
 protected:
  // The leagues as the app sets them before the content arrives.
  static std::vector<LeaderboardData> namedOnly() {
    // Both range numbers are 0 in each league. onInitSetup() replaces them with ranges worked out
    // from the number of levels, so a test that wants real ranges calls it after setLevels().
    return {{1, "icon:medal_bronze", 0, 0, ""},
            {2, "icon:medal_silver", 0, 0, ""},
            {3, "icon:medal_gold", 0, 0, ""},
            {4, "icon:medal_diamond", 0, 0, ""}};
  }
  // Builds the home scene with the player at `current` in `league` and runs
  // its first frame.
  HomePanel& open(int current, int league = 1) {
    // The position goes in before the scene is built, since the map's window and its tappable node
    // come from it. The levels must be there by then too, so the tests call setLevels() before
    // open().
    data->currentLeagueLevel = current;
    data->currentLeague = league;
    // A second open() in the same test would overwrite `scene`, and nodes() and tappable() would
    // then look at the newer map.
    scene = buildHomeScene(engine.canvas(), *prefs);
    frame();
    return *scene.home;
  }
  // The children of this node are the map's levels, one for each level in the window, in ascending
  // order.
  engine::Node& nodes() { return *scene.home->levelParent; }
  // Walks the map from its first node on, so the result is in map order. It relies on each child
  // carrying a Level. The list is empty when no level can be tapped, which is why the tests assert
  // its size before reading an element.
  std::vector<Level*> tappable() {
    std::vector<Level*> found;
    for (std::size_t i = 0; i < nodes().childCount(); ++i) {
      auto* level = nodes().child(i).getComponent<Level>();
      if (level->isTappable()) found.push_back(level);
    }
    return found;
  }

  // Filled by open(). The helpers above dereference its `home`, so they can be used only after
  // open() has run.
  HomeScene scene;
};

// Each case builds its own map and compares the window with the nodes really created. League 2
// with 40 levels gives 7..29, which is 29 - 7 + 1 = 23 nodes; with 25 levels the end is cut to 25
// and 19 nodes remain.
TEST_F(HomePanelTest, TheMapWindowFollowsTheLeague) {
  struct Case {
    int levels, league, current, first, last;
  };
  // League 1 always shows 1..17; league 2 (11..20) shows 7..29; both capped
  // at the content's length.
  for (const Case& c : {Case{40, 1, 3, 1, 17}, Case{12, 1, 3, 1, 12}, Case{40, 2, 12, 7, 29},
                        Case{25, 2, 12, 7, 25}}) {
    // Packs both inputs into one number: 40 levels in league 2 are traced as 4002.
    SCOPED_TRACE(c.levels * 100 + c.league);
    setLevels(c.levels);
    data->currentLeague = c.league;
    data->currentLeagueLevel = c.current;
    // A holder per case keeps the maps apart and lets the whole scene be removed in one call at
    // the end of the pass.
    engine::Node& holder = engine.createNode("Holder");
    HomeScene built = buildHomeScene(holder, *prefs);
    frame();
    const HomePanel::Window window = built.home->mapWindow();
    EXPECT_EQ(window.first, c.first);
    EXPECT_EQ(window.last, c.last);
    EXPECT_EQ(built.home->levelParent->childCount(),
              static_cast<std::size_t>(c.last - c.first + 1));
    EXPECT_EQ(built.home->levelParent->child(0).name(), std::to_string(c.first));
    // The frame after destroy() lets the engine finish with this scene before the next case
    // changes the levels and the position.
    holder.destroy();
    frame();
  }
}

// One map covers the states a node can show here: won, current, locked, bonus and last. The player
// stands on level 5 of 12, and level 10 is the bonus level.
TEST_F(HomePanelTest, NodesShowTheirStateAndOnlyTheCurrentOneIsTappable) {
  setLevels(12, {10});
  // Stars are stored under one key per level and are written before the map is built. Level 2 gets
  // no key on purpose, to show what a level without a stored result displays.
  prefs->setInt(SettingsKeys::levelStarKey(3), 2);
  prefs->setInt(SettingsKeys::levelStarKey(4), 3);
  HomePanel& home = open(5);
  // Stops the test when the list is empty, as the next line reads its first element.
  ASSERT_EQ(tappable().size(), 1u);
  Level* current = tappable()[0];
  EXPECT_EQ(current->id, 5);
  EXPECT_TRUE(current->Arrow->activeSelf());
  EXPECT_EQ(current->levelImg->picture(), current->selectedImg);

  Level* before = home.levelNode(4);
  // The connector behind a won level is full, while that of the current level is still empty.
  // Filling it belongs to the return animation, which the tests further down play.
  EXPECT_FLOAT_EQ(before->proceduralBar->fillAmount(), 1.0);
  EXPECT_EQ(before->levelImg->picture(), before->completedImg);
  EXPECT_FALSE(before->Arrow->activeSelf());
  EXPECT_EQ(before->shownStars(), "stars_3");
  EXPECT_EQ(home.levelNode(3)->shownStars(), "stars_2");
  EXPECT_EQ(home.levelNode(2)->shownStars(), "stars_0");  // never won
  EXPECT_FLOAT_EQ(current->proceduralBar->fillAmount(), 0.0);
  EXPECT_EQ(home.levelNode(6)->levelImg->picture(), home.levelNode(6)->normalImg);

  // A bonus node has a name and a picture in place of a number, and it shows no stars at all, not
  // even the "stars_0" of an ordinary level.
  Level* bonus = home.levelNode(10);
  EXPECT_EQ(bonus->node().name(), "Bonus");
  EXPECT_TRUE(bonus->levelTxt->text().empty());
  EXPECT_EQ(bonus->levelImg->picture(), bonus->bonusImg);
  EXPECT_TRUE(bonus->shownStars().empty());
  EXPECT_FLOAT_EQ(home.levelNode(12)->proceduralBar->fillAmount(),
                  0.0);  // the last level has no connector

  // The header.
  EXPECT_EQ(home.league_text->text(), "LEAGUE 1");
  // The text sets the current level against the league's end level, while the bar counts won
  // levels within the league. For level 5 of 1..10 that is "5/10" next to (5 - 1) / 10 = 0.4.
  EXPECT_EQ(home.leagueDuration_text->text(), "5/10");
  EXPECT_NEAR(home.levelFillBar->fillAmount(), 4.0 / 10.0, 1e-6)
      << "four of the league's ten levels are won";
  EXPECT_EQ(scene.ranking->league_text->text(), "LEAGUE 1");
}

// The click stores mode, type and level in data and requests the game scene. The test reads the
// request as pending and does not go on to play the level.
TEST_F(HomePanelTest, TappingTheCurrentNodeOpensTheLevel) {
  setLevels(12, {10});
  HomePanel& home = open(10);
  Level* bonus = home.levelNode(10);
  bonus->button->click();
  EXPECT_EQ(data->gamemode, GameMode::Bonus);
  EXPECT_EQ(data->gametype, GameType::Crossword);
  EXPECT_EQ(data->currentPlayLevel, 10);
  EXPECT_EQ(engine.scenes().pendingScene(), Scenes::kGameIndex);
  // A locked node's button does nothing.
  data->currentPlayLevel = 0;
  // The 0 written just above replaces the 10 left by the first click, so a write by the locked
  // level would show.
  home.levelNode(11)->button->click();
  EXPECT_EQ(data->currentPlayLevel, 0);
}

// Covers the map's arrival after a win, when the player still stands on the won level and the map
// itself has to advance the position.
class ReturnAnimationTest : public HomePanelTest {
 protected:
  // Opens the map as after winning level `won` of `league`.
  HomePanel& returnFrom(int won, int league = 1) {
    // Names the level just won; together with the setting on the next line it requests the
    // animation. open() then places the player on that same level, not on the one after it.
    data->currentPlayLevel = won;
    prefs->setInt(SettingsKeys::kLevelFinishAnimation, 1);
    return open(won, league);
  }
};

// Looks at the animation from both ends: after the first frame touches are blocked and the request
// is used up, and after the run the position, event count, nodes, store and header have moved on
// together.
TEST_F(ReturnAnimationTest, AdvancesTheLevelReportsItAndWritesTheStore) {
  setLevels(30);
  prefs->setInt(SettingsKeys::levelStarKey(5), 3);
  int levelCompleteEvents = 0;
  auto counted = ActionsContainer::onLevelComplete.subscribe([&] { ++levelCompleteEvents; });
  // positionAfterWin() is asked before the scene exists, so the position has to be set here
  // already; returnFrom() writes the same values again.
  data->currentPlayLevel = 5;
  data->currentLeagueLevel = 5;
  // What the won level already sent as its result must be where the map ends.
  const auto sentPosition = data->positionAfterWin();
  HomePanel& home = returnFrom(5);
  EXPECT_TRUE(home.touchBlocker->activeSelf());
  // The request is cleared as soon as the map opens, not at the end of the animation, so the same
  // win is not played twice.
  EXPECT_EQ(prefs->getInt(SettingsKeys::kLevelFinishAnimation), 0);
  run(8);
  EXPECT_FALSE(home.isReturnAnimating());
  EXPECT_FALSE(home.touchBlocker->activeSelf());
  EXPECT_EQ(data->currentLeagueLevel, 6);
  EXPECT_EQ(levelCompleteEvents, 1);
  Level* won = home.levelNode(5);
  EXPECT_TRUE(won->isLevelFinish);
  EXPECT_FLOAT_EQ(won->proceduralBar->fillAmount(), 1.0);
  EXPECT_EQ(won->shownStars(), "stars_3");
  ASSERT_EQ(tappable().size(), 1u);
  EXPECT_EQ(tappable()[0]->id, 6);
  // The position went to the server with the level's result; the map sends
  // no second write for it.
  EXPECT_TRUE(profileUpdates().empty());
  // The pair holds level and league as text. The league part stays empty when the win does not
  // leave the league, as with level 5 of 1..10.
  EXPECT_EQ(sentPosition.first, "6");
  EXPECT_EQ(sentPosition.second, "");
  EXPECT_EQ(std::to_string(data->currentLeagueLevel), sentPosition.first);
  EXPECT_EQ(storage->currentLevelIndexInStorageList, 1);
  // The test makes no save call of its own, so the file can only come from the map's advance.
  EXPECT_TRUE(folder.exists(storage->fileName));
  EXPECT_EQ(home.leagueDuration_text->text(), "6/10");
  EXPECT_TRUE(api->isLeaderboardCallRequired());
}

// Level 10 ends league 1, so the win changes level and league. The player's data moves to league 2
// in both cases, but with isInfiteLeague set the league part of the sent position stays "1".
TEST_F(ReturnAnimationTest, TheLastLevelOfALeagueMovesToTheNextLeague) {
  struct Case {
    bool endless;
    const char* sentLeague;
  };
  for (const Case& c : {Case{false, "2"}, Case{true, "1"}}) {
    SCOPED_TRACE(c.endless);
    setLevels(30);
    data->isInfiteLeague = c.endless;
    std::vector<int> finished;
    auto listener = ActionsContainer::onLeagueComplete.subscribe(
        [&](int league) { finished.push_back(league); });
    engine::Node& holder = engine.createNode("Holder");
    // The case before leaves the player on level 11 of league 2, so the starting position is
    // written anew for each pass.
    data->currentPlayLevel = 10;
    data->currentLeagueLevel = 10;
    data->currentLeague = 1;
    prefs->setInt(SettingsKeys::kLevelFinishAnimation, 1);
    // Drops the calls recorded so far, so that an earlier case cannot count in this one.
    transport.calls.clear();
    const auto sentPosition = data->positionAfterWin();
    HomeScene built = buildHomeScene(holder, *prefs);
    run(8);
    EXPECT_EQ(finished, std::vector<int>{1});
    EXPECT_EQ(data->currentLeague, 2);
    EXPECT_EQ(data->currentLeagueLevel, 11);
    EXPECT_TRUE(profileUpdates().empty());
    EXPECT_EQ(sentPosition.second, c.sentLeague);
    EXPECT_EQ(sentPosition.first, "11");
    EXPECT_EQ(built.home->levelNode(11)->isTappable(), true);
    holder.destroy();
    frame();
  }
}

// Winning level 8 of 8 moves the position to 9, one past the content. There is no node to unlock,
// so the map is hidden and the completion message takes its place.
TEST_F(ReturnAnimationTest, WinningTheLastLevelShowsTheTournamentComplete) {
  setLevels(8);
  HomePanel& home = returnFrom(8);
  run(8);
  EXPECT_EQ(data->currentLeagueLevel, 9);
  EXPECT_TRUE(home.tournamentCompleteObj->activeSelf());
  EXPECT_FALSE(home.levelScroll->node().activeSelf());
}

// The leagues are set from the loaded content: four named leagues whose
// ranges cover every level, a short first one, and the league of an account
// follows its level whatever league it had stored.
TEST_F(HomePanelTest, TheNamedLeaguesCoverTheWholeContent) {
  struct Case {
    int levels;
    int level;
    std::vector<std::pair<int, int>> ranges;
    int league;
  };
  // Level 41 lies in 21..50 and gives league 2, while level 20 is still the last one of league 1.
  // Level 1101 fits no range and gives 5, one more than the number of leagues. Three levels leave
  // room for three leagues of one level each, so the fourth is dropped.
  const Case cases[] = {
      {1100, 600, {{1, 20}, {21, 50}, {51, 200}, {201, 1100}}, 4},
      {1100, 41, {{1, 20}, {21, 50}, {51, 200}, {201, 1100}}, 2},
      {1100, 20, {{1, 20}, {21, 50}, {51, 200}, {201, 1100}}, 1},
      {1100, 1101, {{1, 20}, {21, 50}, {51, 200}, {201, 1100}}, 5},  // every level won
      {250, 201, {{1, 20}, {21, 50}, {51, 200}, {201, 250}}, 4},
      {40, 33, {{1, 3}, {4, 8}, {9, 32}, {33, 40}}, 4},
      {3, 2, {{1, 1}, {2, 2}, {3, 3}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + " levels, level " + std::to_string(c.level));
    // onInitSetup() changes this list in place and can shorten it, so each case starts from the
    // four leagues without ranges.
    data->LeagueList = namedOnly();
    setLevels(c.levels);
    content.user.data.league_level = std::to_string(c.level);
    // The stored league is 4 in each case, also where the level belongs to another league, which
    // shows that the level decides.
    content.user.data.current_league = "4";
    data->onInitSetup();
    ASSERT_EQ(data->LeagueList.size(), c.ranges.size());
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(data->LeagueList[i].id, static_cast<int>(i) + 1);
      EXPECT_EQ(data->LeagueList[i].startLevel, c.ranges[i].first);
      EXPECT_EQ(data->LeagueList[i].endLevel, c.ranges[i].second);
    }
    EXPECT_EQ(data->LeagueList[0].leagueIcon, "icon:medal_bronze");
    EXPECT_EQ(data->currentLeague, c.league);
  }
  // Ranges a scene gives are kept; the last league ends at the last level.
  struct Given {
    int levels;
    std::vector<std::pair<int, int>> ranges;
  };
  // The leagues given below end at level 12. Thirteen levels stretch the last one to 10..13. Eight
  // levels cut the third from 7..9 to 7..8, and the fourth, which would start at 10, drops out.
  for (const Given& c :
       {Given{13, {{1, 3}, {4, 6}, {7, 9}, {10, 13}}}, Given{8, {{1, 3}, {4, 6}, {7, 8}}}}) {
    SCOPED_TRACE(c.levels);
    data->LeagueList = {
        {1, "", 1, 3, ""}, {2, "", 4, 6, ""}, {3, "", 7, 9, ""}, {4, "", 10, 12, ""}};
    setLevels(c.levels);
    data->onInitSetup();
    ASSERT_EQ(data->LeagueList.size(), c.ranges.size());
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(data->LeagueList[i].startLevel, c.ranges[i].first);
      EXPECT_EQ(data->LeagueList[i].endLevel, c.ranges[i].second);
    }
  }
}

// Winning level 40 of a long content used to leave no node to tap: the
// league ended at 40 and the return animation stopped before the unlock.
TEST_F(ReturnAnimationTest, TheMapGoesOnPastTheFortiethLevel) {
  setLevels(1100, {44});
  data->LeagueList = namedOnly();  // as the app sets them: names and badges, no ranges
  // Level 40 lies in 21..50, so onInitSetup() turns the stored league 4 into 2. returnFrom() below
  // therefore takes the league from data.
  content.user.data.league_level = "40";
  content.user.data.current_league = "4";
  data->onInitSetup();
  data->currentPlayLevel = 40;
  // What the won level already sent as its result must be where the map ends.
  const auto sentPosition = data->positionAfterWin();
  HomePanel& home = returnFrom(40, data->currentLeague);
  run(8);
  EXPECT_EQ(data->currentLeagueLevel, 41);
  EXPECT_EQ(data->currentLeague, 2);
  ASSERT_EQ(tappable().size(), 1u);
  EXPECT_EQ(tappable()[0]->id, 41);
  EXPECT_EQ(home.league_text->text(), "LEAGUE 2");
  EXPECT_EQ(home.leagueDuration_text->text(), "41/50");
  // With level 41 current in 21..50, levels 21 to 40 are won: 20 of 30.
  EXPECT_NEAR(home.levelFillBar->fillAmount(), 20.0 / 30.0, 1e-6);
  // The position went to the server with the level's result; the map sends
  // no second write for it.
  EXPECT_TRUE(profileUpdates().empty());
  EXPECT_EQ(sentPosition.first, "41");
  EXPECT_EQ(sentPosition.second, "") << "level 40 lies inside Silver: no league change";
}

// Level 9 of 8 means that the content was finished before this visit. No animation is requested
// here, and the map builds no nodes at all.
TEST_F(HomePanelTest, EveryLevelFinishedShowsTheTournamentCompleteInsteadOfTheMap) {
  setLevels(8);
  HomePanel& home = open(9);
  EXPECT_TRUE(home.tournamentCompleteObj->activeSelf());
  EXPECT_FALSE(home.levelScroll->node().activeSelf());
  EXPECT_EQ(home.levelParent->childCount(), 0u);
}

TEST_F(HomePanelTest, TheRatingPromptShowsFromTheSecondLaunchOncePerRun) {
  setLevels(12);
  // DataController counted this launch as the first.
  HomePanel& home = open(2);
  run(1.5);
  EXPECT_FALSE(home.rate_usPanel->activeSelf());

  prefs->setInt(SettingsKeys::kGameOpenCounter, 2);
  // Makes the panel look at the launch counter again without a new scene. The prompt gets 1.5
  // seconds to appear, and the same wait is used where it must stay away.
  home.setHomePanel();
  run(1.5);
  EXPECT_TRUE(home.rate_usPanel->activeSelf());
  EXPECT_EQ(prefs->getInt(SettingsKeys::kShowRating), 1);
  home.rate_usPanel->setActive(false);
  home.setHomePanel();
  run(1.5);
  EXPECT_FALSE(home.rate_usPanel->activeSelf());
}

TEST_F(HomePanelTest, WheelButtonsOpenTheWheelForTheirRewardOnly) {
  setLevels(12);
  HomePanel& home = open(2);
  std::vector<RewardEnum> opened;
  auto listener = data->onWheelOfFortuneRequested().subscribe(
      [&](RewardEnum reward) { opened.push_back(reward); });
  // Index 1 asks for bombs and 3 for hints. The indexes 4 and -1 match no reward and raise no
  // event, so two entries remain, in the order of the calls.
  for (int index : {1, 4, -1, 3}) home.onOpenWheel(index);
  EXPECT_EQ(opened, (std::vector<RewardEnum>{RewardEnum::Bomb, RewardEnum::Hints}));
}

TEST_F(HomePanelTest, TheHeaderFollowsCoinsAndPowerUps) {
  setLevels(12);
  HomePanel& home = open(2);
  data->PowerRocket = 7;
  // PowerRocket is written directly, so this call brings the header up to date, whereas
  // UpdateCoin() receives the amount itself.
  data->UpdatePowerUps();
  data->UpdateCoin(25, true);
  EXPECT_EQ(home.rocketTxt->text(), "7");
  EXPECT_EQ(home.coinTxt->text(), "25");
}

TEST_F(HomePanelTest, ChoosingATabMovesTheCarouselAndChecksTheRanking) {
  setLevels(12);
  open(2);
  NavigationBar& bar = *scene.navigation;
  EXPECT_EQ(bar.currentPanel, "Home");
  // The bar's name and the carousel's index must end on the same tab; the half second gives the
  // carousel time to arrive.
  bar.setNaviBg("Ranking");
  run(0.5);
  EXPECT_EQ(bar.currentPanel, "Ranking");
  EXPECT_EQ(bar.scrollSnap->currentPanel(), bar.getIndex("Ranking"));
  EXPECT_EQ(bar.getIndex("VsFriend"), 3);
}

// The first frame of the home screen already shows Home, not the carousel's
// first panel on its way there.
TEST_F(HomePanelTest, TheFirstFrameShowsTheHomePanel) {
  setLevels(12);
  open(2);
  // open() runs a single frame, so a carousel that slid over from its first panel would still be
  // moving at this point.
  NavigationBar& bar = *scene.navigation;
  EXPECT_EQ(bar.scrollSnap->currentPanel(), bar.getIndex("Home"));
  EXPECT_FALSE(bar.scrollSnap->isMoving()) << "the carousel is placed on Home, not sliding there";
}

}  // namespace
}  // namespace verbora::testing
