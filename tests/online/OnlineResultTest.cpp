// The online result panel on a headless engine: the outcome of the first
// finish, the ranking rows, the prize paid once, and Play Again only for the
// master (a device outside any room is no master).
#include "online/OnlineLevelComplete.h"

#include "core/ActionsContainer.h"
#include "core/DataController.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Label.h"
#include "online/OnlineGameProgress.h"
#include "online/OnlineGameScreens.h"
#include "online/RealtimeManager.h"
#include "online/RemoteGamePlayer.h"
#include "tests/support/FakeBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace verbora {
namespace {

// Builds one roster entry; `mine` flags the device's own player, whose finish counts as a win and
// whose row carries the You tag.
RemotePlayersInfo player(int id, const char* name, int found, bool mine = false) {
  RemotePlayersInfo info;
  info.playerID = id;
  info.playerName = name;
  info.noOfCompleteGrid = found;
  info.isMy = mine;
  return info;
}

class OnlineResultTest : public ::testing::Test {
 protected:
  // The comma expression creates the folder before Prefs gets a path inside it. This relies on
  // m_folder being declared ahead of prefs, because members are initialised in declaration order.
  // The process id in the name keeps test processes running at the same time out of each other's
  // preferences.
  OnlineResultTest()
      : m_folder(std::filesystem::temp_directory_path() /
                 ("verbora-result-" + std::to_string(::getpid()))),
        prefs((std::filesystem::create_directories(m_folder), m_folder / "prefs.sqlite")) {
    engine::Node& services = engine.createNode("Services");
    engine.keepAcrossScenes(services);
    data = &services.addComponent<DataController>(prefs);
    realtime = &services.addComponent<RealtimeManager>(prefs);
    engine::Node& panel = engine.createNode("OnlineProgress");
    panel.setSize({900, 100});
    progress = &buildOnlineProgress(panel, OnlineGameLook{});
    result = &buildOnlineResultPanel(engine.canvas(), OnlineGameLook{});
    // The first frame runs before the values below are set, so nothing the components do in it can
    // overwrite the starting totals.
    engine.frame(1.0 / 60);
    data->totalCoin = 100;
    data->totalOnlineWin = 4;
    data->totalOnlineLoss = 2;
    // This id must equal that of the entry flagged as the device's own: a finish by 2001 is then a
    // win here, and one by 1001 or 3001 is a loss.
    realtime->myRealtimeViewId = 2001;
    // Bo has found the most words but stands last, so the expected row orders can only come from
    // the ranking, not from the order of this list.
    progress->allPlayers = {player(1001, "Ann", 1), player(2001, "Hana", 1, true),
                            player(3001, "Bo", 2)};
  }
  ~OnlineResultTest() override {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  // Joins the names of the visible rows from the top, each followed by a space, so a hidden row
  // adds nothing and one string checks both order and row count.
  std::string rowNames() const {
    std::string names;
    for (int i = 0; i < OnlineLevelComplete::kRows; ++i) {
      if (result->rowNodes[i]->activeSelf()) names += result->playerNames[i]->text() + " ";
    }
    return names;
  }

  std::filesystem::path m_folder;
  // Declared before the engine so that it is destroyed after it: the components on the engine's
  // nodes were constructed with these preferences.
  io::Prefs prefs;
  testsupport::FakeBackend backend;
  engine::Engine engine;
  DataController* data = nullptr;
  RealtimeManager* realtime = nullptr;
  OnlineGameProgress* progress = nullptr;
  OnlineLevelComplete* result = nullptr;
};

// Hana wins with 1 word and leads; Bo (2) and Ann (1) follow by words found. The wins go from 4 to
// 5 on the first call, and the third call, which names another winner, changes neither the totals
// nor the ranking. The coins are checked after onShowGameFinish: 100 + 10 = 110.
TEST_F(OnlineResultTest, AWinPaysTenCoinsAndOneWinOnceWhateverFollows) {
  result->onSetPlayerDatas(2001);
  result->onSetPlayerDatas(2001);  // a repeat must not count again
  result->onSetPlayerDatas(1001);
  EXPECT_EQ(data->totalOnlineWin, 5);
  EXPECT_EQ(data->totalOnlineLoss, 2);
  EXPECT_EQ(result->winPrice, OnlineLevelComplete::kWinPrize);
  ASSERT_EQ(backend.powerUps.size(), 1u) << "the counts go to the backend once";
  EXPECT_EQ(backend.powerUps[0].wins, "5");
  EXPECT_EQ(rowNames(), "Hana Bo Ann ");
  EXPECT_TRUE(result->youTags[0]->activeSelf());
  EXPECT_FALSE(result->youTags[1]->activeSelf());
  EXPECT_FALSE(result->playAgain->activeSelf()) << "not the master: no Play Again";
  result->onShowGameFinish();
  EXPECT_EQ(data->totalCoin, 110);
  EXPECT_EQ(result->winPriceTxt->text(), "+10");
  EXPECT_TRUE(result->winHeader->activeSelf());
  EXPECT_FALSE(result->lossHeader->activeSelf());
}

TEST_F(OnlineResultTest, ALossCountsOneLossAndNoCoinsAndMarksWhoLeft) {
  // Set before the ranking is made, since the rows are filled from the roster. Bo's 2 words put
  // him right behind the winner, so his mark is expected on row 1.
  progress->rosterOf(3001)->isLeftRoom = true;
  result->onSetPlayerDatas(1001);
  EXPECT_EQ(data->totalOnlineWin, 4);
  EXPECT_EQ(data->totalOnlineLoss, 3);
  EXPECT_EQ(rowNames(), "Ann Bo Hana ");
  EXPECT_TRUE(result->leftGameImg[1]->activeSelf());
  EXPECT_FALSE(result->leftGameImg[0]->activeSelf());
  // Three players fill rows 0 to 2, which leaves the fourth hidden.
  EXPECT_FALSE(result->rowNodes[3]->activeSelf());
  result->onShowGameFinish();
  EXPECT_EQ(data->totalCoin, 100);
  EXPECT_EQ(result->winPriceTxt->text(), "+0");
  EXPECT_TRUE(result->lossHeader->activeSelf());
}

TEST_F(OnlineResultTest, TheCardsFollowProgressAndDepartures) {
  // Four words are the whole of the progress bar: Ann's 3 completed words give 3 / 4 = 0.75.
  data->questionBank.words.resize(4);
  // With the roster emptied, setupPlayers() has only the manager's slots to build from. Two are
  // filled here, so the third card keeps the view id -1.
  progress->allPlayers.clear();
  realtime->players[0] = player(1001, "Ann", 0);
  realtime->players[1] = player(2001, "Hana", 0, true);
  progress->setupPlayers();
  RemoteGamePlayer* ann = progress->cards[0].get();
  RemoteGamePlayer* me = progress->cards[1].get();
  EXPECT_EQ(ann->playerName->text(), "Ann");
  EXPECT_EQ(me->playerName->text(), "") << "the local card shows the tag instead";
  EXPECT_TRUE(me->youTag->activeSelf());
  EXPECT_EQ(progress->cards[2]->viewID, -1);
  ActionsContainer::onPlayerProgressReceived.raise(PlayerGameProgress{1001, 3, false});
  ActionsContainer::onPlayerProgressReceived.raise(
      PlayerGameProgress{4242, 3, false});  // no such player
  EXPECT_EQ(progress->rosterOf(1001)->noOfCompleteGrid, 3);
  EXPECT_DOUBLE_EQ(ann->progressBar->fillAmount(), 0.75);
  ActionsContainer::onPlayerLeft.raise(1001);
  EXPECT_TRUE(progress->rosterOf(1001)->isLeftRoom);
  EXPECT_TRUE(ann->leftPlayerImg->activeSelf());
  EXPECT_FALSE(ann->progressContainer->activeSelf());
}

TEST_F(OnlineResultTest, TheLastPlayerLeftMidMatchFinishesAndWins) {
  int finishes = 0;
  auto sub = ActionsContainer::onSendGameFinish.subscribe([&] { ++finishes; });
  // The count includes the device's own player: at 2 an opponent is still there and the match goes
  // on, at 1 nobody else is left and the finish is sent.
  ActionsContainer::onNoOfRemainsPlayer.raise(2);
  EXPECT_EQ(finishes, 0);
  ActionsContainer::onNoOfRemainsPlayer.raise(1);
  EXPECT_EQ(finishes, 1);
}

}  // namespace
}  // namespace verbora
