/*
 * Checks the ranking panel and the league-finish panel in a headless engine. A test puts rows into
 * the APIManager and points, league or coins into the DataController, builds the panel, runs
 * frames and reads back rows, places and texts. Game time passes only when the test runs frames,
 * and web calls stay open until the test answers them, so delays and retries can be checked step
 * by step. The rows have to be set before the panel is built, because its first frame fills it
 * from them.
 */
#include "leagues/LeaderboardManager.h"

#include "core/ActionsContainer.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "leagues/LeaderboardPlayer.h"
#include "leagues/LeaderboardSceneParts.h"
#include "leagues/LeagueFinish.h"
#include "leagues/RankEffect.h"
#include "tests/leagues/LoopFixture.h"

namespace verbora::testing {
namespace {

class LeaderboardTest : public LoopTest {
 protected:
  // Builds the ranking panel over `rows` (overall view) and runs its start.
  LeaderboardManager& build(std::vector<LeaderboardInfo> rows) {
    api->usersLeaderboardData.all_league_data = std::move(rows);
    // A test may build more than once. The old panel is destroyed and a frame is run, so that it
    // is gone before the new one starts.
    if (m_holder) {
      m_holder->destroy();
      frame();
    }
    engine::Node& holder = engine.createNode("RankingHolder");
    holder.stretchToParent();
    m_holder = holder.handle();
    LeaderboardManager& manager = buildRankingPanel(holder);
    frame();
    return manager;
  }
  engine::Node& list(LeaderboardManager& manager) { return *manager.leaderboardScrollParent; }
  static std::string name(LeaderboardPlayer& row) { return row.username->text(); }

  engine::NodeHandle m_holder;
};

TEST_F(LeaderboardTest, FillsPodiumThenListInOrderAndMarksThePlayer) {
  struct Case {
    std::vector<int> points;
    int player;
    std::size_t listRows;
  };
  // Two players fit on the podium and leave the list empty. Of six, three go to the podium and
  // three to the list, where the player at place 5 has the second row.
  for (const Case& c : {Case{{300, 200}, 2, 0}, Case{{500, 300, 200, 150, 130, 120}, 5, 3}}) {
    SCOPED_TRACE(c.points.size());
    data->allLeagueCoin = -1;  // only an unknown total is taken from the ranking
    LeaderboardManager& manager = build(ranking(c.points, c.player));
    EXPECT_EQ(list(manager).childCount(), c.listRows);
    for (std::size_t i = 0; i < 3; ++i) {
      // With two players the third podium place has nobody to show and must be hidden.
      EXPECT_EQ(manager.rankingPlayers[i]->node().activeSelf(), i < c.points.size()) << i;
    }
    LeaderboardPlayer* own = manager.rowForPlace(c.player);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isPlayerRow());
    EXPECT_EQ(own->rowTint->color(), LeaderboardPlayer::kOwnRowTint);
    EXPECT_EQ(manager.scrollEffect->currentIndex, c.player);
    // Places count from 1 and the vector from 0: place 5 reads points[4], which is 130.
    EXPECT_EQ(data->allLeagueCoin, c.points[c.player - 1]);
    for (std::size_t k = 0; k < list(manager).childCount(); ++k) {
      auto* row = list(manager).child(k).getComponent<LeaderboardPlayer>();
      // The list carries on after the podium, so its child 0 is place 4.
      EXPECT_EQ(list(manager).child(k).name(), std::to_string(k + 4));
      EXPECT_EQ(row->getCurrentRank(), static_cast<int>(k) + 4);
      EXPECT_TRUE(row->rankIndex->node().activeSelf());
      EXPECT_FALSE(row->rankImg->node().activeSelf());
    }
    // Podium rows show medals, not numbers.
    EXPECT_TRUE(manager.rankingPlayers[0]->rankImg->node().activeSelf());
    EXPECT_EQ(manager.rankingPlayers[0]->rankImg->picture(), manager.rankingPlayers[0]->rank1);
  }
}

// The event alone must update the row, without a rebuild, and must leave the rows of other players
// as they were.
TEST_F(LeaderboardTest, ThePlayersRowFollowsProfileEdits) {
  LeaderboardManager& manager = build(ranking({500, 300, 200, 150}, 4));
  data->userName = "Renamed";
  data->currentFlag = 3;
  ActionsContainer::onUpdateProfile.raise();
  EXPECT_EQ(name(*manager.rowForPlace(4)), "Renamed");
  EXPECT_EQ(name(*manager.rowForPlace(1)), "Player 1");
}

// With 180 points the player stays behind 500, 300 and 200 and passes 150, the first lower total,
// so the new place is 4.
TEST_F(LeaderboardTest, NewPointsFindTheFirstRowBelowAndRefreshForShortClimbs) {
  LeaderboardManager& manager = build(ranking({500, 300, 200, 150, 130, 120}, 6));
  data->allLeagueCoin = 180;
  // Building the panel may have made calls already, so only growth from here on counts.
  const std::size_t before = transport.calls.size();
  manager.checkEffectPossible();
  EXPECT_EQ(manager.scrollEffect->newIndex, 4);
  // The row shows the new points at once, while it still stands at place 6.
  EXPECT_EQ(manager.rowForPlace(6)->pointsText(), "180");
  run(1.1);  // the ranking tab's climb starts after 1 s
  // A climb from rank 6 is too short to animate: fresh data is asked for.
  EXPECT_GT(transport.calls.size(), before);
  // The row was not moved: places 4, 5 and 6 are children 0, 1 and 2 of the list.
  EXPECT_EQ(list(manager).child(2).getComponent<LeaderboardPlayer>(), manager.rowForPlace(6));
}

TEST_F(LeaderboardTest, ALongClimbMovesThePlayersRowAndRenumbers) {
  // The player starts at place 9 with 100 points. A total of 350 lies between 400 at place 6 and
  // 300 at place 7, so the climb ends at 7, and the players from 7 and 8 each move down one.
  LeaderboardManager& manager =
      build(ranking({900, 800, 700, 600, 500, 400, 300, 200, 100, 50}, 9));
  LeaderboardPlayer* own = manager.rowForPlace(9);
  data->allLeagueCoin = 350;
  manager.checkEffectPossible();
  EXPECT_EQ(manager.scrollEffect->newIndex, 7);
  // Long enough for the delay before the climb and for the whole animation.
  run(8);
  EXPECT_FALSE(manager.scrollEffect->isAnimating());
  EXPECT_EQ(manager.scrollEffect->currentIndex, 7);
  // The same row object must have moved; the row was not filled anew with the player's data.
  EXPECT_EQ(manager.rowForPlace(7), own);
  EXPECT_EQ(own->getCurrentRank(), 7);
  for (int place = 4; place <= 10; ++place)
    EXPECT_EQ(manager.rowForPlace(place)->getCurrentRank(), place);
  EXPECT_EQ(name(*manager.rowForPlace(8)), "Player 7");
  // Rows are laid out in order again, top down.
  EXPECT_GT(manager.rowForPlace(7)->node().localPosition().y,
            manager.rowForPlace(8)->node().localPosition().y);
}

TEST_F(LeaderboardTest, APlayerNotListedHasNoRankAndNeverMoves) {
  // Place 0 gives no row the player's device id. The 1000 points set below would beat every row,
  // so only the missing place can keep the player from climbing.
  LeaderboardManager& manager = build(ranking({500, 300, 200, 150, 130}, 0));
  EXPECT_EQ(manager.scrollEffect->currentIndex, 0);
  EXPECT_EQ(LeaderboardManager::getMyRankFromAllLeague(), 0);
  data->allLeagueCoin = 1000;
  manager.checkEffectPossible();
  run(3);
  EXPECT_EQ(manager.scrollEffect->newIndex, 0);
  EXPECT_FALSE(manager.scrollEffect->isAnimating());
}

TEST_F(LeaderboardTest, TheViewSwitchRebuildsWhenFreshDataArrives) {
  data->currentLeague = 2;
  api->usersLeaderboardData.current_league_data = ranking({40, 30}, 1);
  LeaderboardManager& manager = build(ranking({500, 300, 200, 150}, 4));
  EXPECT_EQ(manager.leagueTitle->text(), "(Overall)");
  manager.onToggleButton();
  // The view flips at once, but the button stays locked until the fresh ranking is in, which the
  // event below announces.
  EXPECT_FALSE(manager.isToggleUsable());
  EXPECT_FALSE(manager.isOverAll);
  ASSERT_FALSE(transport.calls.empty());  // the refresh started with its probe

  // The refreshed ranking arrives.
  api->usersLeaderboardData.current_league_data = ranking({45, 30, 20}, 2);
  ActionsContainer::OnLeaderboardInitialized.raise();
  frame();
  EXPECT_TRUE(manager.isToggleUsable());
  EXPECT_EQ(manager.leagueTitle->text(), "(Silver League)");
  // Three rows fill the podium exactly, so nothing is left for the list.
  EXPECT_EQ(manager.shownRows().size(), 3u);
  EXPECT_EQ(list(manager).childCount(), 0u);
  EXPECT_EQ(manager.scrollEffect->currentIndex, 2);
  // The player's league points are taken from the row at place 2.
  EXPECT_EQ(data->currentLeagueCoin, 30);
}

// The view switch reads behind the connection probe, and toggling it cannot
// fill the piggy bank: only a start-up template read does.
TEST_F(LeaderboardTest, TheViewSwitchProbesFirstAndCannotFarmThePiggyBank) {
  data->currentLeague = 2;
  LeaderboardManager& manager = build(ranking({500, 300, 200, 150}, 4));
  const int piggy = prefs->getInt(SettingsKeys::kPiggyCoin, 0);
  const int coins = data->totalCoin = 1234;
  // Calls made while building are dropped, so index 0 below is the first call of the toggle.
  transport.calls.clear();
  manager.onToggleButton();
  ASSERT_EQ(transport.calls.size(), 1u);
  EXPECT_EQ(transport.calls[0]->url, api->probeURL) << "the probe goes first";
  // A failed probe must end the attempt: the ranking is not read, and only a timer leads to the
  // next probe.
  transport.calls[0]->finish(io::WebResult::ConnectionError, 0, "");
  frame();
  EXPECT_EQ(transport.calls.size(), 1u) << "no read without a connection";
  run(2.5);
  ASSERT_EQ(transport.calls.size(), 2u) << "the probe is tried again after 2 s";
  EXPECT_EQ(transport.calls[1]->url, api->probeURL);
  transport.answerAll();
  frame();
  ASSERT_EQ(transport.callsTo("getleaderboarddata.php").size(), 1u) << "then the ranking is read";
  Leaderboard fresh;
  fresh.current_league_data = ranking({45, 30, 20}, 2);
  transport.answerAll(200, io::toJson(fresh));
  run(0.5);
  EXPECT_TRUE(manager.isToggleUsable());
  EXPECT_EQ(manager.leagueTitle->text(), "(Silver League)");
  // A toggle needs more than one call, the probe and then the read. Three rounds of answering and
  // running a frame let each follow-up call go out and be answered before the next toggle.
  for (int toggle = 0; toggle < 5; ++toggle) {
    manager.onToggleButton();
    for (int round = 0; round < 3; ++round) {
      transport.answerAll(200, io::toJson(fresh));
      frame();
    }
  }
  EXPECT_EQ(prefs->getInt(SettingsKeys::kPiggyCoin, 0), piggy);
  EXPECT_EQ(data->totalCoin, coins) << "the start-up account is not copied back";
}

// The league-finish panel shows the badge of the league reached; a scene
// that gives the panel no badges of its own gets the league list's.
TEST_F(LeaderboardTest, TheLeagueFinishPanelShowsTheReachedLeaguesBadge) {
  data->LeagueList = {{1, "icon:medal_bronze", 1, 20, ""},
                      {2, "icon:medal_silver", 21, 50, ""},
                      {3, "icon:medal_gold", 51, 200, ""},
                      {4, "icon:medal_diamond", 201, 1100, ""}};
  engine::Node& panel = engine.createNode("LeagueFinishHolder");
  auto& finish = panel.addComponent<LeagueFinish>();
  auto& badge = panel.createChild("Badge").addComponent<ui::Image>();
  finish.leagueIcon = badge.handleAs<ui::Image>();
  frame();
  // The list counts from 0 and leagues from 1, so entry [finished] is the league after the
  // finished one: finishing 1 shows the silver badge of league 2. League 4 is left out, as index 4
  // would be past the end.
  for (int finished : {1, 2, 3}) {
    data->currentLeague = finished;
    finish.onLeagueFinishSetupData(4);
    EXPECT_EQ(badge.picture(), data->LeagueList[static_cast<std::size_t>(finished)].leagueIcon)
        << finished;
  }
}

// The coin text is the prize before it is taken and the amount added after,
// never the balance: a balance there read as the prize, and the player
// could not tell what Claim had paid.
TEST_F(LeaderboardTest, TheLeagueFinishPanelShowsThePrizeThenTheAmountAdded) {
  struct Case {
    const char* what;
    bool doubled;
    int added;
  };
  // The prize is 25 in both cases: claiming adds 25, and the advertisement doubles it to 50.
  for (const Case& c : {Case{"claim", false, 25}, Case{"doubled by an advertisement", true, 50}}) {
    data->currentLeague = 1;
    data->totalCoin = 1234;
    engine::Node& panel = engine.createNode("LeagueFinishHolder");
    auto& finish = panel.addComponent<LeagueFinish>();
    auto& coin = panel.createChild("Coins").addComponent<ui::Label>();
    finish.coin = coin.handleAs<ui::Label>();
    frame();
    finish.onLeagueFinishSetupData(4);
    EXPECT_EQ(coin.text(), "+25") << c.what;
    data->UpdateCoin(7, true);  // a balance change elsewhere leaves the prize shown
    EXPECT_EQ(coin.text(), "+25") << c.what;
    // Read after the change of 7, so the difference checked below is the prize alone.
    const int before = data->totalCoin;
    if (c.doubled) {
      finish.onX2Btn();
      ASSERT_FALSE(ads.rewarded.empty()) << c.what;
      // The callback is moved out before the list is cleared, then called with true to report that
      // the reward was earned.
      auto grant = std::move(ads.rewarded.back());
      ads.rewarded.clear();
      grant(true);
    } else {
      finish.onClaimBtn();
    }
    EXPECT_EQ(coin.text(), "+" + std::to_string(c.added) + " coins added") << c.what;
    EXPECT_EQ(data->totalCoin, before + c.added) << c.what;
    // The next case needs a fresh panel, since this one has already paid its prize.
    panel.destroy();
    frame();
  }
}

TEST_F(LeaderboardTest, EndlessLeaguesShowOnlyTheOverallView) {
  // Set before build, because the panel's start runs inside it.
  data->isInfiteLeague = true;
  LeaderboardManager& manager = build(ranking({500, 300}, 1));
  EXPECT_FALSE(manager.toggleButton->activeSelf());
  EXPECT_FALSE(manager.leagueTxtObj->activeSelf());
  EXPECT_TRUE(manager.isOverAll);
}

// The place is the first one with fewer points, passing over the player's own place 6. For 180
// that is 4, held by 150. For 125 only the player's own 120 is lower, and for -1 nothing is, so
// both give 6.
TEST(LeaguePoints, PlaceForPointsSkipsTheExcludedPlace) {
  auto rows = LoopTest::ranking({500, 300, 200, 150, 130, 120}, 6);
  EXPECT_EQ(LeaderboardManager::placeForPoints(rows, 180, 6, 6), 4);
  EXPECT_EQ(LeaderboardManager::placeForPoints(rows, 125, 6, 6), 6);
  EXPECT_EQ(LeaderboardManager::placeForPoints(rows, -1, 6, 6), 6);
  EXPECT_EQ(LeaderboardPlayer::avatarNumber("avatar_12"), 12);
  // A name without a number gives 0.
  EXPECT_EQ(LeaderboardPlayer::avatarNumber("avatar"), 0);
}

}  // namespace
}  // namespace verbora::testing
