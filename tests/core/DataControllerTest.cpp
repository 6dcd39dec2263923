/*
 * Exercises DataController between its neighbours: the fake backend supplies accounts and levels
 * and records what is sent, ActionsContainer events carry changes in and out, and settings hold
 * what outlasts a run. The first tests cover balances, power-ups and account set-up. The later
 * ones follow a selected level through the loading overlay, the leaderboard check and the scene
 * change, then the timed messages. Timed behaviour runs on virtual time, so tests that need the
 * overlays build them first, step a frame and then advance with run().
 */
#include "core/DataController.h"

#include "CoreFixture.h"
#include "core/ActionsContainer.h"
#include "core/AudioManager.h"
#include "core/ErrorManager.h"
#include "core/SettingsKeys.h"
#include "engine/core/Node.h"
#include "engine/io/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <gtest/gtest.h>

namespace verbora {
namespace {

using testing::CoreTest;
using testing::FakeBackend;

class DataControllerTest : public CoreTest {
 protected:
  DataControllerTest() {
    engine::Node& node = engine.createNode("DataController");
    // Opening a level changes the scene, and the tests go on using data afterwards.
    engine.keepAcrossScenes(node);
    data = &node.addComponent<DataController>(*prefs);
    coinEvents =
        ActionsContainer::onUpdateCoin.subscribe([this] { journal.push_back("onUpdateCoin"); });
    powerEvents =
        ActionsContainer::onUpdatePowers.subscribe([this] { journal.push_back("onUpdatePowers"); });
  }

  // Builds the loading overlay and the toast the way a scene would.
  void buildOverlays() {
    // Call this before the first frame. The toast and the banner begin at their hidden heights,
    // the same heights the tests expect them to return to.
    engine::Node& loading = engine.createNode("Loading");
    data->loadingObj = loading.handle();
    data->loadingTxt = loading.createChild("Text").addComponent<ui::Label>().handleAs<ui::Label>();
    data->loadingDetailMsgTxt =
        loading.createChild("Detail").addComponent<ui::Label>().handleAs<ui::Label>();
    data->progressBar = loading.createChild("Bar").addComponent<ui::Image>().handleAs<ui::Image>();
    engine::Node& toast = engine.createNode("Toast");
    toast.setLocalPosition({0, DataController::kToastHiddenY});
    data->toastMsgObj = toast.handle();
    data->toastMsgTxt = toast.addComponent<ui::Label>().handleAs<ui::Label>();
    engine::Node& banner = engine.createNode("Banner");
    banner.setLocalPosition({0, DataController::kBannerHiddenY});
    data->not_enough_coin_obj = banner.handle();
  }

  // Members are constructed before the constructor body runs, so the fake backend is in place when
  // DataController is added.
  FakeBackend backend;
  DataController* data = nullptr;
  std::vector<std::string> journal;
  // The subscriptions are declared after journal and so are destroyed before it, as their
  // callbacks write to it.
  engine::Subscription coinEvents;
  engine::Subscription powerEvents;
};

TEST_F(DataControllerTest, SpendingIsRefusedSilentlyWhenTheBalanceIsShort) {
  struct Case {
    int balance;
    int spend;
    int expectedBalance;
    bool expectSent;
  };
  // The limit is inclusive: 99 cannot pay 100, but 100 can and leaves 0. Spending 0 is still an
  // accepted spend that raises the event and sends a record.
  const Case cases[] = {
      {99, 100, 99, false}, {100, 100, 0, true}, {500, 50, 450, true}, {0, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.balance << " - " << c.spend);
    // The rows share one controller and one backend, so records of the row before must go first.
    journal.clear();
    backend.spends.clear();
    data->totalCoin = c.balance;
    data->UpdateCoin(c.spend, false);
    EXPECT_EQ(data->totalCoin, c.expectedBalance);
    if (!c.expectSent) {
      EXPECT_TRUE(journal.empty());
      EXPECT_TRUE(backend.spends.empty());
      continue;
    }
    EXPECT_EQ(journal, std::vector<std::string>{"onUpdateCoin"});
    ASSERT_EQ(backend.spends.size(), 1u);
    // The record carries the amount spent, not the new balance.
    EXPECT_EQ(backend.spends[0].total_stars, std::to_string(c.spend));
    EXPECT_EQ(backend.spends[0].game_id, "ntoft_vb_1");
    EXPECT_EQ(backend.spends[0].device_id, "device-1");
  }
}

TEST_F(DataControllerTest, AddingCoinsRaisesTheEventAndReportsTheAmountAdded) {
  data->totalCoin = 40;
  data->UpdateCoin(50, true);
  EXPECT_EQ(data->totalCoin, 90);
  EXPECT_EQ(journal, std::vector<std::string>{"onUpdateCoin"});
  // Added coins are reported apart from spends, and as the 50 added, not the new balance of 90.
  EXPECT_EQ(backend.added, std::vector<int>{50});
  EXPECT_TRUE(backend.spends.empty());
}

TEST_F(DataControllerTest, PowerUpsAreAnnouncedThenSentAsAbsoluteCounts) {
  // backend.powerUps is not cleared after this raise, so a record sent by the event itself would
  // fail the checks below.
  ActionsContainer::onUpdatePowers.raise();  // nothing sent by the event itself
  journal.clear();
  backend.calls.clear();
  data->PowerBomb = 3;
  data->PowerRocket = 4;
  data->PowerHint = 5;
  data->Diamond = 6;
  data->totalOnlineWin = 7;
  data->totalOnlineLoss = 8;
  // The check runs inside the event, at the moment a label would refresh; looking after
  // UpdatePowerUps returns could not show the order.
  auto order = ActionsContainer::onUpdatePowers.subscribe([this] {
    EXPECT_TRUE(backend.powerUps.empty()) << "labels hear of the change before the backend";
  });
  data->UpdatePowerUps();
  ASSERT_EQ(backend.powerUps.size(), 1u);
  const Set_User_PowerUps& sent = backend.powerUps[0];
  // Comparing the whole JSON text fixes the field names, their order and the counts being sent as
  // decimal strings.
  EXPECT_EQ(
      io::toJson(sent),
      R"({"device_id":"device-1","bombs":"3","rockets":"4","hints":"5","diamonds":"6","wins":"7","losses":"8"})");
}

TEST_F(DataControllerTest, RewardsMapToTheirCountFields) {
  data->addReward(RewardEnum::Coin, 20);
  data->addReward(RewardEnum::Bomb, 1);
  data->addReward(RewardEnum::Rocket, 2);
  data->addReward(RewardEnum::Hints, 3);
  EXPECT_EQ(data->rewardCount(RewardEnum::Coin), 20);
  EXPECT_EQ(data->PowerBomb, 1);
  EXPECT_EQ(data->PowerRocket, 2);
  EXPECT_EQ(data->PowerHint, 3);
  EXPECT_EQ(data->rewardCount(RewardEnum::Hints), 3);
  EXPECT_EQ(backend.added, std::vector<int>{20});
  // The three power-up rewards send one record each, and the coins send none here because they go
  // through backend.added.
  ASSERT_EQ(backend.powerUps.size(), 3u);
  EXPECT_EQ(backend.powerUps.back().hints, "3");
}

TEST_F(DataControllerTest, AccountIsCopiedFromDecimalTextAndBadNumbersReadAsZero) {
  std::vector<std::string> logged;
  // The sink writes to a local vector, so it has to be replaced before the test ends; this is done
  // right after the set-up call.
  io::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
  User_detail& account = backend.user.data;
  account.avatar_name = "Ada";
  account.total_stars = "1000";
  account.current_league = "2";
  account.league_level = "14";
  account.current_avatar = "avatar_7";
  account.bombs = "2";
  // Spaces around a number are accepted and a minus sign is kept, as losses shows. "many" and the
  // empty wins cannot be parsed and become 0, which accounts for the two log lines expected at
  // least.
  account.rockets = " 3 ";
  account.hints = "many";  // not a number
  account.diamonds = "1";
  account.wins = "";
  account.losses = "-4";
  int ready = 0;
  auto subscription = ActionsContainer::OnReadyToJumpHome.subscribe([&] { ++ready; });

  data->onInitSetup();
  io::setLogSink({});

  EXPECT_EQ(data->gamemode, GameMode::Tournament);
  EXPECT_EQ(data->userName, "Ada");
  EXPECT_EQ(data->totalCoin, 1000);
  EXPECT_EQ(data->currentLeague, 2);
  EXPECT_EQ(data->currentLeagueLevel, 14);
  // The flag is the number at the end of the avatar name: "avatar_7" gives 7.
  EXPECT_EQ(data->currentFlag, 7);
  EXPECT_EQ(data->PowerBomb, 2);
  EXPECT_EQ(data->PowerRocket, 3);
  EXPECT_EQ(data->PowerHint, 0);
  EXPECT_EQ(data->Diamond, 1);
  EXPECT_EQ(data->totalOnlineWin, 0);
  EXPECT_EQ(data->totalOnlineLoss, -4);
  EXPECT_EQ(ready, 1);
  EXPECT_GE(logged.size(), 2u) << "each unparsable value is logged";
}

TEST_F(DataControllerTest, InfiniteLeaguesAreBlocksOfTenCoveringTheContent) {
  struct Case {
    int levels;
    std::string leagueLevel;
    std::vector<std::pair<int, int>> ranges;
    int currentLeague;
  };
  // Both counts round up to tens. 25 levels make three blocks, and the last one still ends at 30;
  // no levels at all still make one block. The current league comes from league_level in the same
  // way: 21 gives 3, 20 gives 2 and 0 gives 0.
  const Case cases[] = {
      {25, "21", {{1, 10}, {11, 20}, {21, 30}}, 3},
      {10, "20", {{1, 10}}, 2},
      {11, "10", {{1, 10}, {11, 20}}, 1},
      {0, "0", {{1, 10}}, 0},
  };
  data->isInfiteLeague = true;
  // Set once, before the loop: the set-up replaces this single wide league with the blocks, and
  // its icon must survive into the first block in every row.
  data->LeagueList = {LeaderboardData{1, "bronze", 1, 30, "set1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    backend.setLevelCount(c.levels);
    backend.user.data.league_level = c.leagueLevel;
    // No row expects 4, so a league copied from the account instead of worked out from the level
    // would be noticed.
    backend.user.data.current_league = "4";
    data->onInitSetup();
    ASSERT_EQ(data->LeagueList.size(), c.ranges.size());
    for (std::size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(data->LeagueList[i].id, static_cast<int>(i) + 1);
      EXPECT_EQ(data->LeagueList[i].startLevel, c.ranges[i].first);
      EXPECT_EQ(data->LeagueList[i].endLevel, c.ranges[i].second);
    }
    EXPECT_EQ(data->LeagueList[0].leagueIcon, "bronze");
    EXPECT_EQ(data->currentLeague, c.currentLeague);
  }
}

TEST_F(DataControllerTest, TemplateDataRunsTheSetUpAndFillsThePiggyBankWhileEnabled) {
  frame();
  int ready = 0;
  auto subscription = ActionsContainer::OnReadyToJumpHome.subscribe([&] { ++ready; });
  ActionsContainer::OnTemplateDataReceived.raise();
  ActionsContainer::OnTemplateDataReceived.raise();
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kPiggyCoin), 20);

  // Disabling the component has to stop both effects: the ready event is not raised again and the
  // piggy bank keeps its 20.
  data->setEnabled(false);
  ActionsContainer::OnTemplateDataReceived.raise();
  EXPECT_EQ(ready, 2);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kPiggyCoin), 20);
}

TEST_F(DataControllerTest, EachCreationCountsALaunchAndResetsThePerRunFlags) {
  // These are set after the fixture's controller was created, so the values read back below are
  // the work of the second creation. It clears the rating and animation flags, but leaves
  // kIsGameFinish alone and loads the photo.
  prefs->setInt(SettingsKeys::kShowRating, 1);
  prefs->setInt(SettingsKeys::kLevelFinishAnimation, 1);
  prefs->setInt(SettingsKeys::kIsGameFinish, 1);
  prefs->setInt(SettingsKeys::kAvatarPhoto, 4);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kGameOpenCounter), 1);  // the fixture's creation

  // A second launch on the same settings, in an engine of its own.
  engine::Engine second;
  auto& later = second.createNode("DataController").addComponent<DataController>(*prefs);
  second.frame(kFrame);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kGameOpenCounter), 2);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kShowRating), 0);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kLevelFinishAnimation), 0);
  EXPECT_EQ(prefs->getInt(SettingsKeys::kIsGameFinish), 1);
  EXPECT_EQ(later.currentPhoto, 4);
  EXPECT_TRUE(later.isAllLevelComplete);

  // The first one created keeps the Instance until it goes.
  EXPECT_EQ(DataController::Instance(), data);
  // Destruction takes effect with the next frame. The second controller is still alive then, yet
  // Instance becomes null: it is not handed on.
  data->node().destroy();
  frame();
  EXPECT_EQ(DataController::Instance(), nullptr);
}

TEST_F(DataControllerTest, TournamentSelectionPlaysTheEntryOfTheCurrentLevel) {
  buildOverlays();
  frame();
  backend.setLevelCount(3);
  data->gamemode = GameMode::Tournament;
  data->currentPlayLevel = 1;
  data->onLevelSelected();
  EXPECT_EQ(data->questionBank.level, 1);
  EXPECT_TRUE(data->isLoading);
  EXPECT_EQ(data->loadingTxt->text(), "Loading..");
  // Selecting a level just requests the scene, which becomes active on the next frame.
  EXPECT_EQ(engine.scenes().pendingScene(), Scenes::kGameIndex);
  frame();
  EXPECT_EQ(engine.scenes().activeSceneIndex(), Scenes::kGameIndex);
}

TEST_F(DataControllerTest, ATournamentLevelOutsideTheContentOpensNothing) {
  buildOverlays();
  frame();
  backend.setLevelCount(3);
  data->gamemode = GameMode::Tournament;
  // Level 4 of 3 has no entry. The selection must end before the overlay is shown, or the player
  // would be left with a loading box and no scene to follow.
  data->currentPlayLevel = 4;
  data->onLevelSelected();
  EXPECT_FALSE(engine.scenes().pendingScene().has_value());
  EXPECT_FALSE(data->isLoading);
}

TEST_F(DataControllerTest, EachModeOpensTheGameSceneOrNot) {
  struct Case {
    GameMode mode;
    bool opens;
  };
  const Case cases[] = {{GameMode::Online, true},         {GameMode::Bonus, true},
                        {GameMode::DailyChallenge, true}, {GameMode::Event, true},
                        {GameMode::none, false},          {GameMode::TimeChallenge, false}};
  buildOverlays();
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    data->gamemode = c.mode;
    data->onLevelSelected();
    EXPECT_EQ(engine.scenes().pendingScene().has_value(), c.opens);
    EXPECT_TRUE(data->isLoading) << "the overlay stays up either way";
    // Stepping a frame carries out a requested scene change, so the next row starts with no scene
    // pending.
    frame();
  }
}

// A reachable server whose ranking read fails is asked again after a wait
// that grows (jittered, so only its range is fixed); a server that cannot
// be reached gives the loading box up for "Connection Lost", whose button
// tries again, and the level never opens by itself.
TEST_F(DataControllerTest, LeaderboardCheckBacksOffAndALostServerShowsTheRetryPanel) {
  buildOverlays();
  engine::Node& panel = engine.createNode("ErrorPanel");
  // The panel is used again after the game scene has opened, in the second half of the test.
  engine.keepAcrossScenes(panel);
  ErrorManager& errors = panel.addComponent<ErrorManager>();
  errors.errorPanel = panel.handle();
  errors.errorTitle = panel.createChild("Title").addComponent<ui::Label>().handleAs<ui::Label>();
  errors.buttonTxt = panel.createChild("Button").addComponent<ui::Label>().handleAs<ui::Label>();
  frame();
  backend.setLevelCount(2);
  // With this set, a leaderboard request waits in pendingLeaderboard until the test answers it,
  // and the level may not open before that.
  backend.leaderboardRequired = true;
  data->gamemode = GameMode::Event;
  data->onLevelSelected();
  ASSERT_EQ(backend.pendingLeaderboard.size(), 1u);
  EXPECT_FALSE(engine.scenes().pendingScene().has_value());

  backend.answerLeaderboard(false);
  // The first wait lies between 1 and 2 s: 0.95 s is just short of it, and 1.1 s more makes 2.05
  // s, just past it.
  run(0.95);
  EXPECT_TRUE(backend.pendingLeaderboard.empty()) << "no retry before half the first step";
  EXPECT_TRUE(data->isLoading);
  run(1.1);
  ASSERT_EQ(backend.pendingLeaderboard.size(), 1u) << "one retry within the first step (2 s)";
  backend.answerLeaderboard(false);
  // The second step is 4 s, so its wait lies between 2 and 4 s. 1.9 s is too early, and 1.9 + 2.15
  // = 4.05 s is past the latest moment.
  run(1.9);
  EXPECT_TRUE(backend.pendingLeaderboard.empty()) << "the second wait is at least 2 s";
  run(2.15);
  ASSERT_EQ(backend.pendingLeaderboard.size(), 1u);
  EXPECT_FALSE(engine.scenes().pendingScene().has_value());
  backend.answerLeaderboard(true);
  EXPECT_EQ(engine.scenes().pendingScene(), Scenes::kGameIndex);
  frame();

  // The answer is the same failure as before; reachable alone decides between a timed retry and
  // the panel.
  backend.reachable = false;
  data->onLevelSelected();
  backend.answerLeaderboard(false);
  EXPECT_FALSE(data->isLoading) << "the loading box gives way to the panel";
  ASSERT_TRUE(errors.hasRetry());
  EXPECT_EQ(errors.buttonTxt->text(), "Retry");
  // A minute is far longer than the waits above, so a retry timer left running would have fired.
  run(60);
  EXPECT_TRUE(backend.pendingLeaderboard.empty()) << "nothing is retried behind the player's back";
  EXPECT_FALSE(engine.scenes().pendingScene().has_value());
  backend.reachable = true;
  // Closing the panel is what its Retry button does: it brings the loading box back and sends one
  // new request.
  errors.onCloseError();
  EXPECT_TRUE(data->isLoading);
  ASSERT_EQ(backend.pendingLeaderboard.size(), 1u);
  backend.answerLeaderboard(true);
  EXPECT_EQ(engine.scenes().pendingScene(), Scenes::kGameIndex);
}

TEST_F(DataControllerTest, LoadingOverlaySweepsEveryFourSeconds) {
  buildOverlays();
  frame();
  EXPECT_FALSE(data->loadingObj->activeSelf());
  data->onShowLoading(true, "Please wait", "Saving");
  EXPECT_TRUE(data->loadingObj->activeSelf());
  EXPECT_EQ(data->loadingDetailMsgTxt->text(), "Saving");
  run(2.0);
  // Two of the four seconds fill half the bar.
  EXPECT_NEAR(data->progressBar->fillAmount(), 0.5, 0.01);
  // Showing again while shown keeps the sweep where it is.
  data->onShowLoading(true, "Still", "");
  EXPECT_NEAR(data->progressBar->fillAmount(), 0.5, 0.01);
  // At 4.1 s in total the second sweep is 0.1 s old, about 0.025 of the bar.
  run(2.1);
  EXPECT_LT(data->progressBar->fillAmount(), 0.1) << "a full bar starts over";
  data->onShowLoading(false, "", "");
  EXPECT_FALSE(data->loadingObj->activeSelf());
  EXPECT_FALSE(data->isLoading);
}

TEST_F(DataControllerTest, ASecondToastChangesTheTextAndLeavesWithTheFirstTimer) {
  buildOverlays();
  frame();
  engine::Node& toast = *data->toastMsgObj;
  data->onShowToastMessage("first");
  // Half a second is enough for the toast to have slid in.
  run(0.5);
  EXPECT_NEAR(toast.localPosition().y, DataController::kToastShownY, 0.01);
  run(0.5);
  // This comes 1 s after the first toast. A timer of its own would keep the text up until about 3
  // s, but the checks below find the toast gone by 2.4 s.
  data->onShowToastMessage("second");
  EXPECT_EQ(data->toastMsgTxt->text(), "second");
  run(0.9);  // 1.9 s after the first toast
  EXPECT_NEAR(toast.localPosition().y, DataController::kToastShownY, 0.01);
  run(0.5);  // the first timer has fired and the toast has moved away
  EXPECT_NEAR(toast.localPosition().y, DataController::kToastHiddenY, 0.01);
  EXPECT_FALSE(data->isInvoking("hide_toast_obj")) << "the second timer was cancelled";
}

TEST_F(DataControllerTest, CoinsShortBannerShowsForTwoSeconds) {
  buildOverlays();
  frame();
  engine::Node& banner = *data->not_enough_coin_obj;
  data->onShowNoCoins();
  run(1.0);
  EXPECT_NEAR(banner.localPosition().y, DataController::kBannerShownY, 0.01);
  // At 2.5 s the two seconds are over and the banner has had half a second to slide out.
  run(1.5);
  EXPECT_NEAR(banner.localPosition().y, DataController::kBannerHiddenY, 0.01);
}

TEST_F(DataControllerTest, WheelOfFortuneRequestClicksAndCarriesTheReward) {
  auto& audio = engine.createNode("Audio").addComponent<AudioManager>(*prefs);
  std::vector<std::string> sounds;
  // The click player is the one player given, so the journal shows nothing but the button sound.
  audio.btnClick = std::make_shared<testing::RecordingPlayer>("click", sounds);
  std::vector<RewardEnum> requested;
  auto wheel =
      data->onWheelOfFortuneRequested().subscribe([&](RewardEnum r) { requested.push_back(r); });
  data->onOpenWheelOfFortune(RewardEnum::Rocket);
  EXPECT_EQ(requested, std::vector<RewardEnum>{RewardEnum::Rocket});
  EXPECT_EQ(sounds, std::vector<std::string>{"click:play"});
}

}  // namespace
}  // namespace verbora
